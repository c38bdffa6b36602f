// A small game made from bytes, played as a player plays it: two scenes with objects and a way
// system each, the keeper and another character, a dialog, texts with pause tags said by parts,
// and up to four actions of up to 32 parts (any command id up to 160, links to the game's records
// or to a text of their own) as the start action and the scenes' begin, end and other actions.
// The game control is initialised as a loaded game is and then runs up to 200 frames, each the
// real per-frame update and paint through a renderer that keeps the bookkeeping of textures and
// captures without pixels (one for the process, emptied for every input), with pointer moves,
// clicks, holds, keys, scene changes with every fade kind, cutscene and text skips and, at a chosen
// frame, a save followed by a load of that savegame. Time moves only as the bytes say: by an
// operation, and by the chosen step per frame of a transition. Savegames go
// to a scratch directory emptied for every input; every input gets a new game control and project.
// Layout, little-endian, missing bytes read as 0: the frame count (modulo 201), the save frame,
// the transition step (20 ms plus 4 ms times the byte), the start action (0 to 3, other values
// none), the game's fade kind, per scene its value as a signed byte, two way point positions and
// an object's position, the keeper's direction, the definition script's Lua text; per action a kind
// byte (bits 0-1: 0 begin, 1 end, other called by actions; bit 2: the second scene's); per action a
// part count and each part a command byte (modulo 161), a text byte (odd: the part says a text of
// its own, bits 1-3 choose it), a width byte (bit 0: integer A, bit 1: integer B, bit 2: integer C
// are 32-bit, else one signed byte; bits 3-5 the path, bits 6-7 the Lua text), links A and B as
// selectors (modulo the number of records plus one: the actions, the other records, nothing) and
// the three integers; then per frame an operation byte and two argument bytes (see Operate).
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
#include "RecordingRenderer.h"
#include "control/GameFields.h"
#include "control/HGameControl.h"
#include "control/MouseCodes.h"
#include "control/Savegame.h"
#include "data/CurrentLanguage.h"
#include "data/OrvaneGame.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "game/SceneCharacterFields.h"
#include "graphics/SpriteTexture.h"
#include "graphics/TexturePage.h"
#include "media/SoundInterface.h"
#include "platform/Clock.h"

namespace {

constexpr int32_t kGameScenes = 117;
constexpr int32_t kGameCharacters = 118;
constexpr int32_t kGameFonts = 120;
constexpr int32_t kGameItems = 349;
constexpr int32_t kGameScripts = 651;
constexpr int32_t kSceneValues = 332;
constexpr int32_t kSceneConditions = 330;
constexpr int32_t kSceneObjects = 136;
constexpr int32_t kObjectIsItem = 350;
constexpr int32_t kCharacterDialogs = 278;
constexpr int32_t kDialogParts = 202;
constexpr int32_t kDialogPartLine = 205;
constexpr int32_t kScriptCode = 652;
constexpr int32_t kPartPath = 181;
constexpr int32_t kPartLuaText = 654;
constexpr int32_t kPointScale = 145;
constexpr int32_t kPointLinks = 147;
constexpr int32_t kWaySystemPolygons = 638;
constexpr int32_t kWaySystemPoints = 639;
constexpr int32_t kTextEntries = 253;
constexpr int32_t kTextEntryWording = 256;
constexpr int32_t kCommandCount = 161;
constexpr int32_t kActionCount = 4;
constexpr int32_t kMaxParts = 32;
constexpr int32_t kMaxFrames = 200;
constexpr int32_t kSavegameSlot = 3;
constexpr int32_t kGameWidth = 320;
constexpr int32_t kGameHeight = 200;

constexpr int64_t kCounterTicksPerMillisecond = 1'000'000;

int64_t s_now = int64_t{1'000'000} * kCounterTicksPerMillisecond;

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
// Wordings cut by every kind of pause tag, an empty one and a tag left open.
const char* const kWordings[] = {"Ahoy!",
                                 "One<p>two",
                                 "Short<pt>and long",
                                 "Spoken<pa>then",
                                 "Wait<p2s>now<p300ms>and<p7>",
                                 "",
                                 "<p><p><p>",
                                 "Open <p"};

// The savegames of one run of the target, emptied for every input.
const std::string& ScratchDirectory()
{
    static const std::string directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "game_session_XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return std::string(made != nullptr ? made : "game_session_savegames");
    }();
    return directory;
}

int64_t FuzzClock()
{
    return s_now;
}

void Advance(int32_t milliseconds)
{
    s_now += int64_t{milliseconds} * kCounterTicksPerMillisecond;
}

// What the inputs reached, printed at exit when GAME_SESSION_COUNTS is set: a quick look at
// whether a corpus plays games, saves and loads them and changes scenes.
struct TCounts
{
    int64_t inputs = 0;
    int64_t initialised = 0;
    int64_t frames = 0;
    int64_t saves = 0;
    int64_t savegamesWritten = 0;
    int64_t quits = 0;
    int64_t transitionFrames = 0;
};
TCounts s_counts;

// Captures succeed with a texture of the render size, as the real renderer's do; draws and fills
// read what they are given but keep nothing, so that long transitions do not pile up records.
class TSessionRenderer : public TRecordingRenderer
{
public:
    TSessionRenderer(int32_t width, int32_t height)
    {
        m_renderWidth = width;
        m_renderHeight = height;
    }

    bool CaptureScreenToTexture(TSpriteTexture*& texture) override
    {
        texture = new TSpriteTexture(m_renderWidth, m_renderHeight);
        return true;
    }
    void DrawTextureSet(const TSpriteTexture* texture, const TRect&, const TRect&, float,
                        int32_t) override
    {
        m_drawnTiles += texture->GetTiles().size();
    }
    void FillRect(const TRect&, int32_t, float) override {}
    // A transition repeats its passes until its duration has passed: each of its frames moves
    // the clock on by the step. The frames the target paints itself leave the clock alone.
    void EndFrame() override
    {
        if (!m_targetFrame) {
            Advance(m_transitionStep);
            ++s_counts.transitionFrames;
        }
    }
    void SetTransitionStep(int32_t milliseconds) { m_transitionStep = milliseconds; }
    void PaintTargetFrame(TMasterControl& control)
    {
        m_targetFrame = true;
        control.PaintFrame(true);
        m_targetFrame = false;
    }

    // Drops what one input left behind, as a new renderer would start: the cached sprites, the
    // texture pages and the records.
    void Forget()
    {
        ClearSpriteCache();
        g_texturePages.clear();
        createdPages.clear();
        deletedPages.clear();
        freedTextures.clear();
        m_drawnTiles = 0;
    }

private:
    size_t m_drawnTiles = 0;
    int32_t m_transitionStep = 1;
    bool m_targetFrame = false;
};

// The renderer lives as long as the process: its picture buffers are too large to make for
// every input.
TSessionRenderer& Renderer()
{
    static TSessionRenderer s_renderer(kGameWidth, kGameHeight);
    return s_renderer;
}

// The player's game control at a fixed game size.
class TSessionControl : public THGameControl
{
public:
    TSessionControl()
    {
        m_gameWidth = kGameWidth;
        m_gameHeight = kGameHeight;
    }
};

struct TGame
{
    std::vector<TOrvaneObject> scenes;
    std::vector<TOrvaneObject> actions;
    std::vector<TOrvaneObject> others;
};

TPoint Position(TFuzzFieldReader& input)
{
    return TPoint{input.Byte() * kGameWidth / 256, input.Byte() * kGameHeight / 256};
}

// A way system of two linked points across the scene, with a small blocking square.
void AddWaySystem(TOrvaneGame& project, TOrvaneObject& scene, TFuzzFieldReader& input)
{
    TOrvaneObject waySystem = Create(project, eWaySystems, scene, kSceneWaySystems, "Ways");
    std::vector<TOrvaneObject> points;
    for (int32_t i = 0; i < 2; ++i) {
        TOrvaneObject point = Create(project, ePoints, waySystem, kWaySystemPoints, "Point");
        point.SetPoint(kPointPosition, Position(input), kWriteSilently);
        point.SetInt(kPointScale, -1, kWriteSilently);
        points.push_back(point);
    }
    points[0].SetLink(kPointLinks, points[1], false);
    points[1].SetLink(kPointLinks, points[0], false);
    waySystem.SetPointList(kWaySystemPolygons, TPointList{{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                           kWriteSilently);
    scene.SetLink(kSceneWaySystem, waySystem, false);
}

// Two scenes with a value, a condition, a way system and an object each, the keeper and another
// character, an item, a font, a definition script, a dialog and the four actions.
TGame MakeGame(TOrvaneGame& project, TFuzzFieldReader& input)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    game.SetPoint(kGameResolution, TPoint{kGameWidth, kGameHeight}, kWriteSilently);
    game.SetInt(kGameFadeKind, input.Byte() % 9, kWriteSilently);
    TGame made;
    std::vector<TOrvaneObject> places;
    for (const char* name : {"First", "Second"}) {
        TOrvaneObject scene = Create(project, eScenes, game, kGameScenes, name);
        scene.SetInt(kSceneBrightness, 100, kWriteSilently);
        made.scenes.push_back(scene);
        TOrvaneObject value = Create(project, eValues, scene, kSceneValues, "Value");
        value.SetInt(kValueInteger, static_cast<int8_t>(input.Byte()), kWriteSilently);
        made.others.push_back(value);
        made.others.push_back(Create(project, eConditions, scene, kSceneConditions, "Cond"));
        AddWaySystem(project, scene, input);
        TOrvaneObject object = Create(project, eObjects, scene, kSceneObjects, "Object");
        object.SetPoint(kObjectPosition, Position(input), kWriteSilently);
        made.others.push_back(object);
        places.push_back(object);
    }
    game.SetLink(kGameStartScene, made.scenes[0], false);
    // The characters start at the scenes' objects, the keeper on the first scene facing the way
    // the byte says.
    TOrvaneObject keeper = Create(project, eCharacters, game, kGameCharacters, "Keeper");
    keeper.SetLink(kCharacterScene, made.scenes[0], false);
    keeper.SetLink(kCharacterPositionObject, places[0], false);
    places[0].SetInt(kObjectDirection, input.Byte() % 4 * 90, kWriteSilently);
    game.SetLink(kGameStartCharacter, keeper, false);
    game.SetLink(kGameCurrentCharacter, keeper, false);
    made.others.push_back(keeper);
    TOrvaneObject other = Create(project, eCharacters, game, kGameCharacters, "Other");
    other.SetLink(kCharacterScene, made.scenes[1], false);
    other.SetLink(kCharacterPositionObject, places[1], false);
    made.others.push_back(other);
    made.others.insert(made.others.end(), made.scenes.begin(), made.scenes.end());
    TOrvaneObject item = Create(project, eObjects, game, kGameItems, "Item");
    item.SetBool(kObjectIsItem, true, kWriteSilently);
    made.others.push_back(item);
    made.others.push_back(Create(project, eFonts, game, kGameFonts, "Font"));
    TOrvaneObject script = Create(project, eScripts, game, kGameScripts, "Script");
    script.SetString(kScriptCode, kLuaTexts[input.Byte() % std::size(kLuaTexts)], kWriteSilently);
    script.SetInt(kScriptType, kScriptTypeDefinition, kWriteSilently);
    made.others.push_back(script);
    TOrvaneObject dialog = Create(project, eDialogs, keeper, kCharacterDialogs, "Dialog");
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
    const size_t actions = game.actions.size();
    const size_t index = selector % (actions + game.others.size() + 1);
    if (index < actions) {
        return game.actions[index];
    }
    if (index < actions + game.others.size()) {
        return game.others[index - actions];
    }
    return TOrvaneObject();
}

int32_t Integer(TFuzzFieldReader& input, bool wide)
{
    return wide ? input.Int() : static_cast<int8_t>(input.Byte());
}

// The text's wording in every language entry it was made with.
void SetWording(const TOrvaneObject& text, const wxString& wording)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 0, entries);
    for (TOrvaneObject* entry : entries) {
        entry->SetString(kTextEntryWording, wording, kWriteSilently);
    }
    OwnedPointerVectorClear(entries);
}

void AddParts(TOrvaneGame& project, const TGame& game, TFuzzFieldReader& input)
{
    for (const TOrvaneObject& action : game.actions) {
        const int32_t count = input.Byte() % (kMaxParts + 1);
        for (int32_t i = 0; i < count; ++i) {
            TOrvaneObject part = Create(project, eActionParts, action, kActionParts, "Part");
            part.SetInt(kPartCommand, input.Byte() % kCommandCount, kWriteSilently);
            const uint8_t said = input.Byte();
            const uint8_t widths = input.Byte();
            part.SetPath(kPartPath, wxFileName(kPaths[(widths >> 3) & 7], wxPATH_UNIX),
                         kWriteSilently);
            part.SetString(kPartLuaText, kLuaTexts[widths >> 6], kWriteSilently);
            const TOrvaneObject linkA = Select(game, input.Byte());
            const TOrvaneObject linkB = Select(game, input.Byte());
            if ((said & 1) != 0) {
                SetWording(Create(project, eTexts, part, kPartLinkA, "Line"),
                           kWordings[(said >> 1) % std::size(kWordings)]);
            } else if (!linkA.IsNull()) {
                part.SetLink(kPartLinkA, linkA, false);
            }
            if (!linkB.IsNull()) {
                part.SetLink(kPartLinkB, linkB, false);
            }
            part.SetInt(kPartIntegerA, Integer(input, (widths & 1) != 0), kWriteSilently);
            part.SetInt(kPartIntegerB, Integer(input, (widths & 2) != 0), kWriteSilently);
            part.SetInt(kPartIntegerC, Integer(input, (widths & 4) != 0), kWriteSilently);
        }
    }
}

// Key codes: none, a letter, escape, space, their key-up codes.
int32_t KeyCode(uint8_t selector)
{
    constexpr int32_t kCodes[] = {0, 'a', 27, ' ', 'a' + 10000, 27 + 10000, ' ' + 10000};
    return kCodes[selector % std::size(kCodes)];
}

// One frame's input or event, from the operation byte (modulo 10) and the arguments: 0 a pointer
// move, 1 a click (down and up; release kind a modulo 5), 2 a hold, 3 a key, 4 a text character,
// 5 a scene shown with fade kind a modulo 9 (scene and fade from b), 6 the current scene written
// as a part would, 7 a cutscene or the current text skipped, 8 a running action stopped, 9 the
// clock moved by 10 ms times a.
void Operate(TSessionControl& control, const TGame& game, uint8_t operation, uint8_t a, uint8_t b)
{
    const TPoint point{a * kGameWidth / 256, b * kGameHeight / 256};
    TOrvaneObject record;
    control.GetProject()->GetGameObject(record);
    switch (operation % 10) {
    case 0:
        control.OnMouseMove(point);
        break;
    case 1:
        control.OnMouseDown(point, (a & 1) != 0 ? eReleaseRight : eReleaseLeft);
        control.OnMouseUp(point, a % 5);
        break;
    case 2:
        control.OnMouseHolding(point);
        break;
    case 3:
        control.OnKeyDown(wxString(), KeyCode(a), b & 7);
        break;
    case 4:
        control.OnKeyDown(wxString(static_cast<wchar_t>(a)), 0, 0);
        break;
    case 5:
        record.SetInt(kGameFadeKind, a % 9, kWriteSilently);
        control.GetScene().ShowScene(game.scenes[b & 1], (b & 2) != 0);
        break;
    case 6:
        record.SetLink(kGameCurrentScene, game.scenes[b & 1], true);
        break;
    case 7:
        if ((a & 1) != 0) {
            SkipCutscene();
        } else {
            control.SkipCurrentText();
        }
        break;
    case 8:
        StopRunningAction(Select(game, a), (b & 1) != 0);
        break;
    default:
        Advance(a * 10);
        break;
    }
}

void PrintCounts()
{
    std::fprintf(
        stderr,
        "game_session: %lld inputs, %lld initialised, %lld frames, %lld saves, %lld "
        "savegames written, %lld transition frames, %lld quits\n",
        static_cast<long long>(s_counts.inputs), static_cast<long long>(s_counts.initialised),
        static_cast<long long>(s_counts.frames), static_cast<long long>(s_counts.saves),
        static_cast<long long>(s_counts.savegamesWritten),
        static_cast<long long>(s_counts.transitionFrames), static_cast<long long>(s_counts.quits));
}

void RemoveScratchDirectory()
{
    std::error_code error;
    std::filesystem::remove_all(ScratchDirectory(), error);
}

} // namespace

// The scratch directory goes at exit, so that runs leave nothing behind.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Made before the handler is registered, so that the name outlives the handler's run.
    ScratchDirectory();
    std::atexit(RemoveScratchDirectory);
    if (std::getenv("GAME_SESSION_COUNTS") != nullptr) {
        std::atexit(PrintCounts);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    SetPerformanceCounterSource(&FuzzClock);
    TFuzzFieldReader input(data, size);
    const int32_t frames = input.Byte() % (kMaxFrames + 1);
    const int32_t saveFrame = input.Byte();
    const int32_t transitionStep = 20 + input.Byte() * 4;
    const uint8_t start = input.Byte();
    std::error_code error;
    std::filesystem::remove_all(ScratchDirectory(), error);
    std::filesystem::create_directories(ScratchDirectory(), error);
    g_savegameDirectory = wxString::FromUTF8(ScratchDirectory());

    Renderer().Forget();
    Renderer().SetTransitionStep(transitionStep);
    {
        // The project outlives the game control, as in the player.
        auto control = std::make_unique<TSessionControl>();
        std::unique_ptr<TOrvaneGame> project(control->GetProject());
        control->GetSound()->SetDisabled(true);
        const TGame game = MakeGame(*project, input);
        AddParts(*project, game, input);
        TOrvaneObject record;
        project->GetGameObject(record);
        if (start < kActionCount) {
            record.SetLink(kGameStartAction, game.actions[start], false);
        }
        // As the loading of the game data chooses it.
        SetCurrentLanguage(record.GetLink(kGameCurrentLanguage));
        ++s_counts.inputs;
        if (control->InitGame()) {
            ++s_counts.initialised;
            control->RegisterOnGame();
            control->ShowStartScene();
            control->RunStartAction();
            for (int32_t frame = 0; frame < frames && !control->IsQuitRequested(); ++frame) {
                const uint8_t operation = input.Byte();
                const uint8_t a = input.Byte();
                const uint8_t b = input.Byte();
                Operate(*control, game, operation, a, b);
                if (frame == saveFrame) {
                    ++s_counts.saves;
                    control->SaveGame(kSavegameSlot);
                    if (control->SavegameExists(kSavegameSlot)) {
                        ++s_counts.savegamesWritten;
                    }
                    control->LoadSavegameFromAction(kSavegameSlot);
                }
                control->UpdateFrame();
                Renderer().PaintTargetFrame(*control);
                ++s_counts.frames;
            }
            s_counts.quits += control->IsQuitRequested() ? 1 : 0;
        }
        control.reset();
        project.reset();
    }
    SetPerformanceCounterSource(nullptr);
    return 0;
}
