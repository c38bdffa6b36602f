// Actions of a small game made from bytes, run by the game control without a renderer and with
// sound off, as a damaged or crafted game would run them: up to four actions of up to 64 parts
// (command ids below kCommandCount, any integers, links to the game's actions, values, conditions,
// scenes, objects, characters, item, interface, dialog and its part, text, font, cursor, script
// or nothing, a path and a Lua text from short lists) as the start action and the two scenes'
// begin, end and other actions, then up to 60 frames of updates, scene changes, cutscene skips
// and trace switches. Time moves only as the bytes say; savegames go to a scratch directory.
// Every input gets a new game control and project.
// Layout, little-endian, missing bytes read as 0: the trace switches, the start action (0 to 3,
// other values none), the two values as signed bytes, per action a kind byte (bits 0-1: 0 begin,
// 1 end, other called by actions; bit 2: the second scene's); then per action a part count and
// each part a command byte (modulo kCommandCount), a width byte (bits 0, 1, 2: integer A, B, C are
// 32-bit, else one signed byte; bits 3-5 the path, bits 6-7 the Lua text), links A
// and B as selector bytes (modulo the number of records plus one: the actions, the records in the
// order MakeGame makes them, nothing) and the three integers; then per frame an operation byte and
// an argument byte (operation modulo 8: 0 the current scene written, 1 a scene shown with the fade
// kind argument modulo 9 and the fade from bit 4, 2 a cutscene skipped, 3 the trace switches, 4 an
// action stopped, else the clock moved by 40 ms times the argument).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "FuzzRecords.h"
#include "control/HGameControl.h"
#include "control/Savegame.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsScripts.h"
#include "data/OrvaneGame.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "game/TraceFlags.h"
#include "media/SoundInterface.h"
#include "platform/Clock.h"

namespace {

// Every command id and a few beyond the last, which do nothing.
constexpr int32_t kCommandCount = kActionPartCommandEnd + 4;
constexpr int32_t kActionCount = 4;
constexpr int32_t kMaxParts = 64;
constexpr int32_t kMaxFrames = 60;

int64_t s_now = 0;

// Paths of sound, video and light-map parts: none, a missing file, one outside the game.
const char* const kPaths[] = {"",
                              "sounds/none.wav",
                              "../../outside.wav",
                              "videos/none.mkv",
                              "a/b/c/d/e/f/g/h.ogg",
                              "x",
                              "sounds/none.wav",
                              ""};
// Lua texts: lines split by the editor's breaks, a failing chunk, a bad chunk, none.
const char* const kLuaTexts[] = {"x = 1 -- n<br/>y = 2", "error('stop')", "x = = 1", ""};

// The savegames of one run of the target, emptied for every input.
const std::string& ScratchSavegames()
{
    static const std::string directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "action_parts_XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return std::string(made != nullptr ? made : "action_parts_savegames");
    }();
    return directory;
}

int64_t FuzzClock()
{
    return s_now;
}

void Advance(int32_t milliseconds)
{
    s_now += int64_t{milliseconds} * 1'000'000;
}

struct TGame
{
    std::vector<TOrvaneObject> scenes;
    std::vector<TOrvaneObject> actions;
    std::vector<TOrvaneObject> others;
};

// Two scenes with a value and a condition each, one character and the four actions.
TGame MakeGame(TOrvaneGame& project, TFuzzFieldReader& input)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TGame made;
    for (const char* name : {"First", "Second"}) {
        TOrvaneObject scene = Create(project, eScenes, game, kGameScenes, name);
        made.scenes.push_back(scene);
        TOrvaneObject value = Create(project, eValues, scene, kSceneValues, "Value");
        value.SetInt(kValueInteger, static_cast<int8_t>(input.Byte()), kWriteSilently);
        made.others.push_back(value);
        TOrvaneObject condition = Create(project, eConditions, scene, kSceneConditions, "Cond");
        made.others.push_back(condition);
    }
    TOrvaneObject character = Create(project, eCharacters, game, kGameCharacters, "Keeper");
    character.SetLink(kCharacterScene, made.scenes[0], false);
    game.SetLink(kGameCurrentCharacter, character, false);
    made.others.push_back(character);
    TOrvaneObject other = Create(project, eCharacters, game, kGameCharacters, "Other");
    other.SetLink(kCharacterScene, made.scenes[1], false);
    made.others.push_back(other);
    made.others.insert(made.others.end(), made.scenes.begin(), made.scenes.end());
    for (const TOrvaneObject& scene : made.scenes) {
        TOrvaneObject object = Create(project, eObjects, scene, kSceneObjects, "Object");
        object.SetPoint(kObjectStandPosition, TPoint{input.Byte() * 4, input.Byte() * 3},
                        kWriteSilently);
        made.others.push_back(object);
    }
    TOrvaneObject item = Create(project, eObjects, game, kGameItems, "Item");
    item.SetBool(kObjectIsItem, true, kWriteSilently);
    made.others.push_back(item);
    made.others.push_back(Create(project, eInterfaces, game, kGameInterfaces, "Interface"));
    made.others.push_back(Create(project, eFonts, game, kGameFonts, "Font"));
    made.others.push_back(Create(project, eCursors, game, kGameCursors, "Cursor"));
    TOrvaneObject script = Create(project, eScripts, game, kGameScripts, "Script");
    script.SetString(kScriptCode, kLuaTexts[input.Byte() % std::size(kLuaTexts)], kWriteSilently);
    made.others.push_back(script);
    TOrvaneObject dialog = Create(project, eDialogs, character, kCharacterDialogs, "Dialog");
    made.others.push_back(dialog);
    TOrvaneObject dialogPart = Create(project, eDialogParts, dialog, kDialogParts, "Line");
    made.others.push_back(dialogPart);
    const TOrvaneObject line = dialogPart.GetLink(kDialogPartLine);
    if (!line.IsNull()) {
        made.others.push_back(line);
    }
    for (int32_t i = 0; i < kActionCount; ++i) {
        const uint8_t kind = input.Byte();
        const int32_t type = (kind & 3) == 0   ? eAtBeginningOfScene
                             : (kind & 3) == 1 ? eAtEndOfScene
                                               : eExecutionTypeCalledByOtherAction;
        TOrvaneObject action =
            Create(project, eActions, made.scenes[(kind >> 2) & 1], kSceneActions, "Action");
        action.SetInt(kActionExecutionType, type, kWriteSilently);
        made.actions.push_back(action);
    }
    return made;
}

TOrvaneObject Select(const TGame& game, uint8_t selector)
{
    return PickLinked(game.actions, game.others, selector);
}

void AddParts(TOrvaneGame& project, const TGame& game, TFuzzFieldReader& input)
{
    for (const TOrvaneObject& action : game.actions) {
        const int32_t count = input.Byte() % (kMaxParts + 1);
        for (int32_t i = 0; i < count; ++i) {
            TOrvaneObject part = Create(project, eActionParts, action, kActionParts, "Part");
            part.SetInt(kPartCommand, input.Byte() % kCommandCount, kWriteSilently);
            const uint8_t widths = input.Byte();
            part.SetPath(kPartPath, wxFileName(kPaths[(widths >> 3) & 7], wxPATH_UNIX),
                         kWriteSilently);
            part.SetString(kPartString, kLuaTexts[widths >> 6], kWriteSilently);
            const TOrvaneObject linkA = Select(game, input.Byte());
            const TOrvaneObject linkB = Select(game, input.Byte());
            if (!linkA.IsNull()) {
                part.SetLink(kPartLinkA, linkA, false);
            }
            if (!linkB.IsNull()) {
                part.SetLink(kPartLinkB, linkB, false);
            }
            part.SetInt(kPartIntegerA, input.Integer((widths & 1) != 0), kWriteSilently);
            part.SetInt(kPartIntegerB, input.Integer((widths & 2) != 0), kWriteSilently);
            part.SetInt(kPartIntegerC, input.Integer((widths & 4) != 0), kWriteSilently);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    SetPerformanceCounterSource(&FuzzClock);
    TFuzzFieldReader input(data, size);
    TraceFlags = input.Byte() & 7;
    const uint8_t start = input.Byte();
    std::error_code error;
    std::filesystem::remove_all(ScratchSavegames(), error);
    std::filesystem::create_directories(ScratchSavegames(), error);
    g_savegameDirectory = wxString::FromUTF8(ScratchSavegames());

    // The project outlives the game control, as in the player.
    auto control = std::make_unique<THGameControl>();
    std::unique_ptr<TOrvaneGame> project(control->GetProject());
    control->GetSound()->SetDisabled(true);
    const TGame game = MakeGame(*project, input);
    AddParts(*project, game, input);
    TOrvaneObject record;
    project->GetGameObject(record);
    if (start < kActionCount) {
        record.SetLink(kGameStartAction, game.actions[start], false);
    }
    control->RegisterOnGame();

    THScene& scene = control->GetScene();
    scene.AssignStartScene(game.scenes[0]);
    control->ShowStartScene();
    control->RunStartAction();
    for (int32_t frame = 0; frame < kMaxFrames && !control->IsQuitRequested(); ++frame) {
        const uint8_t operation = input.Byte();
        const uint8_t argument = input.Byte();
        switch (operation % 8) {
        case 0:
            // The game's current scene written, as a script or a part would.
            record.SetLink(kGameCurrentScene, game.scenes[argument & 1], true);
            break;
        case 1:
            record.SetInt(kGameSceneChangeEffect, argument % 9, kWriteSilently);
            scene.ShowScene(game.scenes[argument & 1], (argument & 16) != 0);
            break;
        case 2:
            SkipCutscene();
            break;
        case 3:
            TraceFlags = argument & 7;
            break;
        case 4:
            StopRunningAction(Select(game, argument), (argument & 1) != 0);
            break;
        default:
            Advance(argument * 40);
            break;
        }
        control->UpdateFrame();
    }
    control.reset();
    project.reset();
    TraceFlags = 0;
    SetPerformanceCounterSource(nullptr);
    return 0;
}
