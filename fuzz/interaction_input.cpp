// Input on a small game made from bytes, as a damaged or crafted game would meet the player:
// game settings, objects on a scene and on a menu, items, commands of every kind in groups that
// may hold each other, actions of any execution type with any item and command, and key actions,
// then pointer moves, releases, holds, keys and text through the game control, with updates in
// between. Time moves only as the bytes say. Every input gets a new game control and project.
// Layout, little-endian, missing bytes read as 0: the game settings (one byte or integer each, in
// the order of kSettings), the character's animation kind, per command a kind byte (bits 0-1
// the kind, bit 2 the keeps-item flag, bit 3 a group, bits 4-5 the hit mode, bit 6 hits the
// current character), per command a group selector, the active command, per object a box (x, y,
// size, scene bit), per action an owner, a type, an item and a command selector, per key action
// a code selector, the used item and its held flag, the cutscene flag; then per operation an
// operation byte and two argument bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "FuzzRecords.h"
#include "control/HGameControl.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TTButton.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "media/SoundInterface.h"
#include "platform/Clock.h"

namespace {

constexpr int32_t kCommandCount = 4;
constexpr int32_t kObjectCount = 6;
constexpr int32_t kItemCount = 2;
constexpr int32_t kActionCount = 16;
constexpr int32_t kKeyActionCount = 4;
constexpr int32_t kMaxOperations = 96;

// The integer settings read from the bytes; the links among them take an action.
constexpr int32_t kSettings[] = {kGameCommandResetMode, kGameRightClickMode, kGameDoubleClickMode,
                                 kGameHoldReleaseMode,  kGameHoldMode,       kGameLeftClickMode,
                                 kGameInteractionLock};
constexpr int32_t kFlags[] = {kGameItemMayBeCursor, kGameTextsSkippable, kGameKeysDuringDialog,
                              kGameTurnToObject, kGameCursorHidden};
constexpr int32_t kActionLinks[] = {kGameRightClickAction, kGameDoubleClickAction,
                                    kGameHoldReleaseAction, kGameHoldAction, kGameLeftClickAction};

int64_t s_now = 0;

int64_t FuzzClock()
{
    return s_now;
}

// Key codes the operations and the key actions share: none, a letter, escape, their key-up codes.
int32_t KeyCode(uint8_t selector)
{
    constexpr int32_t kCodes[] = {0, 'a', 27, 'a' + 10000, 27 + 10000, 'b'};
    return kCodes[selector % (sizeof kCodes / sizeof kCodes[0])];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    SetPerformanceCounterSource(&FuzzClock);
    TFuzzFieldReader input(data, size);

    // The project outlives the game control, as in the player.
    auto control = std::make_unique<THGameControl>();
    std::unique_ptr<TOrvaneGame> project(control->GetProject());
    control->GetSound()->SetDisabled(true);
    TOrvaneObject game;
    project->GetGameObject(game);
    for (const int32_t field : kSettings) {
        game.SetInt(field, input.Byte() % 6, kWriteSilently);
    }
    for (const int32_t field : kFlags) {
        game.SetBool(field, (input.Byte() & 1) != 0, kWriteSilently);
    }

    const TOrvaneObject pier = Create(*project, eScenes, game, kGameScenes);
    TOrvaneObject menu = Create(*project, eScenes, game, kGameScenes);
    menu.SetBool(kSceneIsMenu, true, kWriteSilently);
    TOrvaneObject hero = Create(*project, eCharacters, game, kGameCharacters);
    hero.SetLink(kCharacterScene, pier, false);
    hero.SetInt(kCharacterAnimationKind, input.Byte() % 6, kWriteSilently);
    game.SetLink(kGameCurrentCharacter, hero, false);

    TOrvaneObject interface = Create(*project, eInterfaces, game, kGameInterfaces);
    std::vector<TOrvaneObject> commands;
    for (int32_t i = 0; i < kCommandCount; ++i) {
        TOrvaneObject command = Create(*project, eButtons, interface, kInterfaceButtons);
        const uint8_t bits = input.Byte();
        command.SetInt(kButtonKind, bits & 3, kWriteSilently);
        command.SetBool(kButtonKeepsItem, (bits & 4) != 0, kWriteSilently);
        command.SetInt(kButtonType, (bits & 8) != 0 ? eButtonCommandGroup : eButtonCommand,
                       kWriteSilently);
        command.SetInt(kButtonHitMode, (bits >> 4) & 3, kWriteSilently);
        command.SetBool(kButtonHitsCurrentCharacter, (bits & 64) != 0, kWriteSilently);
        commands.push_back(command);
    }
    // Groups may hold each other, themselves included.
    for (TOrvaneObject& command : commands) {
        command.SetLink(kButtonGroupedCommands, Pick(commands, input.Byte()), false);
    }
    interface.SetLink(kInterfaceStandardCommand, commands[0], false);
    const TOrvaneObject& active = Pick(commands, input.Byte());
    game.SetLink(kGameActiveCommand, active, false);
    interface.SetLink(kInterfaceActiveCommand, active, false);

    std::vector<TOrvaneObject> owners;
    for (int32_t i = 0; i < kObjectCount; ++i) {
        const int32_t x = input.Byte() * 2;
        const int32_t y = input.Byte() * 2;
        const int32_t side = input.Byte() + 1;
        const bool onMenu = (input.Byte() & 1) != 0;
        TOrvaneObject object = Create(*project, eObjects, onMenu ? menu : pier, kSceneObjects);
        object.SetPointList(kObjectPolygons,
                            {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}},
                            kWriteSilently);
        owners.push_back(object);
    }
    std::vector<TOrvaneObject> items;
    for (int32_t i = 0; i < kItemCount; ++i) {
        TOrvaneObject item = Create(*project, eObjects, menu, kSceneObjects);
        item.SetBool(kObjectIsItem, true, kWriteSilently);
        items.push_back(item);
        owners.push_back(item);
    }
    std::vector<TOrvaneObject> actions;
    for (int32_t i = 0; i < kActionCount; ++i) {
        TOrvaneObject action =
            Create(*project, eActions, Pick(owners, input.Byte()), kObjectActions);
        action.SetInt(kActionExecutionType, input.Byte() % 34, kWriteSilently);
        const uint8_t item = input.Byte();
        if (item % 4 == 1) {
            action.SetLinkAny(kActionItem, false);
        } else if (item % 4 > 1) {
            action.SetLink(kActionItem, Pick(owners, item / 4), false);
        }
        const uint8_t command = input.Byte();
        if (command % 2 == 1) {
            action.SetLink(kActionCommand, Pick(commands, command / 2), false);
        }
        actions.push_back(action);
    }
    for (const int32_t field : kActionLinks) {
        game.SetLink(field, Pick(actions, input.Byte()), false);
    }
    for (int32_t i = 0; i < kKeyActionCount; ++i) {
        TOrvaneObject action = Create(*project, eActions, game, kGameKeyActions);
        action.SetInt(kActionExecutionType, KeyCode(input.Byte()), kWriteSilently);
        actions.push_back(action);
    }
    const uint8_t used = input.Byte();
    if (used % 3 != 0) {
        game.SetLink(kGameUsedItem, Pick(items, used), false);
        game.SetBool(kGameItemInUse, (used & 4) != 0, kWriteSilently);
    }
    control->RegisterOnGame();
    THScene& scene = control->GetScene();
    scene.AssignStartScene(pier);
    control->ShowStartScene();
    // The key actions are made as the game's start makes them, after the records above.
    control->BuildKeyActions();
    if ((input.Byte() & 1) != 0) {
        game.SetLink(kGameCutsceneAction, actions.front(), false);
    }

    for (int32_t step = 0; step < kMaxOperations && !control->IsQuitRequested(); ++step) {
        const uint8_t operation = input.Byte();
        const uint8_t a = input.Byte();
        const uint8_t b = input.Byte();
        const TPoint point{a * 2, b * 2};
        switch (operation % 10) {
        case 0:
            control->OnMouseMove(point);
            break;
        case 1:
            // Release kinds 0 to 4; 2 never arrives from the loop but must do no harm.
            control->OnMouseUp(point, a % 5);
            break;
        case 2:
            control->OnMouseHolding(point);
            break;
        case 3:
            control->OnKeyDown(wxString(), KeyCode(a), b);
            break;
        case 4:
            control->OnKeyUp(wxString(), KeyCode(a), b);
            break;
        case 5:
            control->OnKeyDown(wxString(static_cast<wchar_t>(a)), 0, 0);
            break;
        case 6:
            if ((a & 1) != 0) {
                control->RefreshMouseOver();
            } else {
                control->ResetInteraction();
            }
            break;
        case 7:
            if ((a & 1) != 0) {
                control->GetInteraction().SaveObjectUnderCursor();
            } else {
                control->GetInteraction().SwitchToSavedObject();
            }
            break;
        case 8:
            scene.ShowScene((a & 1) != 0 ? menu : pier, false);
            break;
        default:
            game.SetLink(kGameActiveCommand, Pick(commands, a), (b & 1) != 0);
            s_now += int64_t{b} * 10'000'000;
            break;
        }
        control->UpdateFrame();
    }
    control.reset();
    project.reset();
    SetPerformanceCounterSource(nullptr);
    return 0;
}
