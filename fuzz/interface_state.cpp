// Interfaces made from bytes, as a damaged or crafted game would meet the player: buttons of any
// type (unknown ones included) with any polygon and visibility conditions that may refer to
// each other in cycles, items in the character's pockets, and writes of the scroll step, the
// placement, the opacity and fade, the shown flag, the active command and the scroll offset with
// any 32-bit value, followed by updates, layouts, item changes and hit tests. Every input gets a
// new game control and project. Layout, little-endian, missing bytes read as 0: the game size
// (two bytes, times 8), per interface the button count byte and per button a type byte, a box
// (four bytes) and a condition selector, per condition two operand selectors; then per
// operation an operation byte, a selector byte and a value integer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "FuzzRecords.h"
#include "control/HGameControl.h"
#include "control/Interface.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "media/SoundInterface.h"

namespace {

// The interface fields the operations write, with notification.
constexpr int32_t kWrittenFields[] = {138, 302, 314, 324, 603, 604, 605, 606, 607, 609};
constexpr int32_t kInterfaceCount = 2;
constexpr int32_t kMaxButtons = 8;
constexpr int32_t kConditionCount = 4;
constexpr int32_t kItemCount = 7;
constexpr int32_t kMaxOperations = 96;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    TFuzzFieldReader input(data, size);
    auto control = std::make_unique<THGameControl>();
    std::unique_ptr<TOrvaneGame> project(control->GetProject());
    control->GetSound()->SetDisabled(true);
    TOrvaneObject game;
    project->GetGameObject(game);
    game.SetPoint(kGameResolution, TPoint{input.Byte() * 8, input.Byte() * 8}, kWriteSilently);

    TOrvaneObject scene = Create(*project, eScenes, game, kGameScenes);
    game.SetLink(kGameStartScene, scene, false);
    TOrvaneObject place = Create(*project, eObjects, scene, kSceneObjects);
    TOrvaneObject hero = Create(*project, eCharacters, game, kGameCharacters);
    hero.SetLink(kCharacterPositionObject, place, false);
    game.SetLink(kGameStartCharacter, hero, false);

    std::vector<TOrvaneObject> conditions;
    for (int32_t i = 0; i < kConditionCount; ++i) {
        TOrvaneObject condition = Create(*project, eConditions, scene, kSceneConditions);
        condition.SetBool(kConditionIsPlain, i % 2 == 0, kWriteSilently);
        condition.SetBool(kConditionValue, true, kWriteSilently);
        conditions.push_back(condition);
    }
    // Combined conditions may name any condition, themselves included.
    for (TOrvaneObject& condition : conditions) {
        condition.SetLink(kConditionOperand1, Pick(conditions, input.Byte()), false);
        condition.SetLink(kConditionOperand2, Pick(conditions, input.Byte()), false);
    }
    std::vector<TOrvaneObject> interfaces;
    std::vector<TOrvaneObject> buttons;
    for (int32_t i = 0; i < kInterfaceCount; ++i) {
        TOrvaneObject interface = Create(*project, eInterfaces, game, kGameInterfaces);
        hero.SetLink(kCharacterInterfaces, interface, false);
        const int32_t count = input.Byte() % (kMaxButtons + 1);
        for (int32_t b = 0; b < count; ++b) {
            TOrvaneObject button = Create(*project, eButtons, interface, kInterfaceButtons);
            button.SetInt(kButtonType, input.Byte() % 8, kWriteSilently);
            const int32_t x = input.Byte();
            const int32_t y = input.Byte();
            const int32_t w = input.Byte();
            const int32_t h = input.Byte();
            button.SetPointList(kButtonPolygons, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}},
                                kWriteSilently);
            const uint8_t selector = input.Byte();
            if (selector % 3 != 0) {
                button.SetLink(kButtonCondition, Pick(conditions, selector / 3), false);
            }
            button.SetBool(kButtonNegateCondition, (selector & 128) != 0, kWriteSilently);
            buttons.push_back(button);
        }
        interfaces.push_back(interface);
    }
    std::vector<TOrvaneObject> items;
    for (int32_t i = 0; i < kItemCount; ++i) {
        TOrvaneObject item = Create(*project, eObjects, game, kGameItems);
        item.SetBool(kObjectIsItem, true, kWriteSilently);
        items.push_back(item);
    }
    if (!control->InitGame()) {
        return 0;
    }
    control->RegisterOnGame();
    control->ShowStartScene();

    for (int32_t step = 0; step < kMaxOperations; ++step) {
        const uint8_t operation = input.Byte();
        const uint8_t selector = input.Byte();
        const int32_t value = input.Int();
        TOrvaneObject interface = Pick(interfaces, selector);
        switch (operation % 9) {
        case 0: {
            const int32_t field = kWrittenFields[(selector / 2) % std::size(kWrittenFields)];
            if (field == 302) {
                interface.SetPoint(field, TPoint{value, value / 3}, kWriteIfChanged);
            } else if (field == 606) {
                interface.SetBool(field, (value & 1) != 0, kWriteIfChanged);
            } else if (field == 607) {
                if (buttons.empty() || (value & 1) != 0) {
                    interface.ClearLink(field, true);
                } else {
                    interface.SetLink(field, Pick(buttons, static_cast<uint8_t>(value)), true);
                }
            } else {
                interface.SetInt(field, value, kWriteIfChanged);
            }
            break;
        }
        case 1: {
            TObjectVector carried;
            for (int32_t i = 0; i < kItemCount; ++i) {
                if ((value >> i & 1) != 0) {
                    ObjectVectorAppendCopy(carried, items[static_cast<size_t>(i)]);
                }
            }
            hero.SetLinkList(kCharacterItems, carried, true);
            OwnedPointerVectorClear(carried);
            break;
        }
        case 2:
            conditions[selector % conditions.size()].SetBool(kConditionValue, (value & 1) != 0,
                                                             kWriteIfChanged);
            break;
        case 3:
            if (!buttons.empty()) {
                TOrvaneObject button = Pick(buttons, selector);
                button.SetLink(kButtonCondition, Pick(conditions, value & 0xFF), true);
            }
            break;
        case 4:
            control->OnMouseMove(TPoint{value & 0xFFFF, value >> 16});
            break;
        case 5:
            control->OnMouseUp(TPoint{value & 0xFFFF, value >> 16}, selector % 5);
            break;
        case 6:
            control->LayoutInterfaces((value & 1) != 0, nullptr);
            break;
        case 7: {
            TObjectVector chosen;
            for (size_t i = 0; i < interfaces.size(); ++i) {
                if ((value >> i & 1) != 0) {
                    ObjectVectorAppendCopy(chosen, interfaces[i]);
                }
            }
            hero.SetLinkList(kCharacterInterfaces, chosen, true);
            OwnedPointerVectorClear(chosen);
            break;
        }
        default:
            control->UpdateFrame();
            for (TPaintControl* shown : control->GetShownInterfaces()) {
                if (auto* runtime = dynamic_cast<TGInterface*>(shown)) {
                    runtime->RestoreState();
                    runtime->ObjectAt(TPoint{value, value});
                }
            }
            break;
        }
    }
    DeleteAllActions();
    control.reset();
    return 0;
}
