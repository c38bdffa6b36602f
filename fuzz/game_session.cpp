// A small game made from bytes, played as a player plays it: two scenes with objects and a way
// system each and a scene shown as a menu, the keeper (with an outfit of talk animations, an
// interface of two buttons and a dialog) and another character in talking outfit, an object
// animation, texts with pause and value tags said by parts, Lua definition
// scripts with event handlers, and up to four actions of up to 32 parts (any command id up to
// 160, links to the game's records or to a text of their own) as the start action and the scenes'
// begin, end and other actions, beside four actions that say a line, save, load and open the
// dialog. The game control is initialised as a loaded game is and then runs up to 200 frames, each
// the real per-frame update and paint through a renderer that keeps the bookkeeping of textures
// and captures without pixels (one for the process, emptied for every input), with pointer moves,
// clicks, holds, keys, scene changes with every fade kind, cutscene and text skips and, at a
// chosen frame, a save followed by a load of that savegame and of a damaged copy of it. After
// every frame a speaker with two lines at once is a finding, as the sanitizers' are. Time
// moves only as the bytes say: by an operation, and by the chosen step per frame of a transition.
// Savegames go to a scratch directory emptied for every input; every input gets a new game
// control, project and Lua state.
// Layout, little-endian, missing bytes read as 0: the frame count (modulo 201), the save frame,
// the transition step (20 ms plus 4 ms times the byte), the start action (0 to 3, other values
// none), the game's fade kind, per scene its value as a signed byte, two way point positions and
// an object's position, the keeper's direction (bits 0-1; bit 2 releases the graphics of the
// characters left behind at once), the first definition script's Lua text; per
// action a kind byte (bits 0-1: 0 begin, 1 end, other called by actions; bit 2: the second
// scene's); the keeper's walk speed (modulo 64, 0 no outfit worn), per animation frame a position
// and a pause, per button a kind and a position; the damage (see TGame) and where as 16 bits; per
// event of kEventNames a handler body (0 none, else 1 plus the index in kHandlerBodies) and its
// argument; per action a part count and each part a command byte (modulo 161), a text byte (odd:
// the part says a text of its own, bits 1-4 choose it), a width byte (bit 0: integer A, bit 1:
// integer B, bit 2: integer C are 32-bit, else one signed byte; bits 3-5 the path, bits 6-7 the
// Lua text), links A and B as selectors (modulo the number of records plus one: the actions, the
// other records, nothing) and the three integers; then per frame an operation byte and two
// argument bytes (see Operate). GAME_SESSION_COUNTS=1 prints at exit what the inputs reached.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "FuzzRecords.h"
#include "RecordingRenderer.h"
#include "control/HGameControl.h"
#include "control/MouseCodes.h"
#include "control/Savegame.h"
#include "control/TGText.h"
#include "data/ActionPartCommands.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsScripts.h"
#include "data/FieldsTexts.h"
#include "data/OrvaneGame.h"
#include "data/ProjectComparison.h"
#include "data/TTAction.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "graphics/SpriteTexture.h"
#include "graphics/TexturePage.h"
#include "media/SoundInterface.h"
#include "platform/Clock.h"
#include "script/LuaHost.h"
#include "script/LuaMemory.h"
#include "script/Scripting.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"
#include "support/GameStateListing.h"

namespace {

constexpr int32_t kCommandCount = 161;
constexpr int32_t kActionCount = 4;
constexpr int32_t kMaxParts = 32;
constexpr int32_t kMaxFrames = 200;
constexpr int32_t kSavegameSlot = 3;
constexpr int32_t kDamagedSlot = 4;
constexpr int32_t kFuzzLuaMemoryLimitMb = 64;
constexpr int32_t kHandlerEvents = 6;
// A frame that takes longer than this, in real time, is a finding even when it ends: the
// libFuzzer timeout of the campaign (-timeout=60) catches the frames that never end.
constexpr auto kFrameBound = std::chrono::seconds(15);
// A game whose actions load a savegame at every frame (an author's loop) plays on as the player
// does, but after this many loads in one input the target ends it: each load costs as much as
// many frames, and more of them add nothing.
constexpr int32_t kMaxLoads = 6;
// Past this many transition frames in one input every further one ends its transition at once
// (the clock moves by the longest fade), so that scene changes at every frame stay cheap.
constexpr int32_t kMaxTransitionFrames = 2000;
constexpr int32_t kLongestFadeMs = 5000;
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
// Lua texts: lines split by the editor's breaks, a failing chunk, a bad chunk, none; the first
// definition script may also guard the globals, as careful scripts do.
const char* const kLuaTexts[] = {
    "x = 1 -- n<br/>y = 2", "error('stop')", "x = = 1", "",
    "setmetatable(_G, {__newindex = function(t, k) error('undeclared ' .. k, 2) end})"};
// Wordings cut by every kind of pause tag, an empty one and a tag left open.
// Value tags that show the first scene's value, one naming no value and two malformed ones.
const char* const kWordings[] = {"Ahoy!",
                                 "One<p>two",
                                 "Short<pt>and long",
                                 "Spoken<pa>then",
                                 "Wait<p2s>now<p300ms>and<p7>",
                                 "",
                                 "<p><p><p>",
                                 "Open <p",
                                 "Count <v=Value><p>now <vi=Value>",
                                 "<vs=Value> and <v=None>",
                                 "Bad <v=",
                                 "<v=Value<p>>"};

// The events a definition script can register a handler for, in the order of their bytes.
const char* const kEventNames[kHandlerEvents] = {
    "textStarted", "textStopped", "mainLoop", "animationStarted", "animationStopped", "mouseEvent"};

// What a handler does after counting its run: {n} is the argument byte, fzRun the number of the
// handler's runs so far, this one included. The names are the globals the definition script
// sets: fzS the scenes, fzMenu the menu scene, fzA the four actions, fzTalk, fzSave, fzLoad and
// fzDialog the actions that say a text, save, load and open the dialog, fzAside and fzReply the
// actions in which the keeper says a background line and the other character a blocking one,
// fzV the first scene's value, fzAnim the object animation, fzKeeper and fzOther the characters.
// The bodies that act on chosen runs only let a talk animation start once unharmed and change
// the scene or open the menu as it starts again. The last ones do what an author's mistakes do: a
// pattern that backtracks through 2^n steps (on the first run only, for the target's clock
// stands still in a script and the guard's deadline never comes), strings piling up to the
// memory ceiling, a burst of sound starts, extreme numbers written into any field of the
// handler's record, and links of the wrong table in the game's link fields.
const char* const kHandlerBodies[] = {
    "",
    "game:setValue(T469, fzS[{n} % 2 + 1])",
    "game:setValue(T547, {n} % 9) game:setValue(T469, fzS[{n} % 2 + 1])",
    "startAction(fzA[{n} % 4 + 1])",
    "stopAction(fzA[{n} % 4 + 1])",
    "startAction(fzTalk)",
    "startAction(fzSave)",
    "startAction(fzLoad)",
    "startAction(fzDialog)",
    "error('the handler fails')",
    "registerEventHandler(fzEvent, '')",
    "fzV:setValue(T328, {n})",
    "game:setValue(T468, fzOther)",
    "startAnimation(fzAnim)",
    "stopAnimation(fzAnim)",
    "if obj ~= nil and type(obj) ~= 'number' and not obj:isEmpty() then obj:setValue(T{n}, 0) end",
    "game:setValue(T469, fzMenu)",
    "startAction(fzAside)",
    "startAction(fzReply)",
    "if fzRun % 4 == {n} % 4 then game:setValue(T469, fzS[math.floor({n} / 4) % 2 + 1]) end",
    "if fzRun % 4 == {n} % 4 then game:setValue(T469, fzMenu) end",
    "game:setValue(T468, fzKeeper)",
    "if fzRun == 1 then local k = {n} % 19 string.find(string.rep('a', k), string.rep('a?', k) .. "
    "string.rep('a', k) .. 'b') end",
    "if fzRun % 50 == 1 then local t = {} for i = 1, 48 do t[i] = string.rep('m', 2^20 * ({n} % 4 "
    "+ "
    "1) + i) end end",
    "for i = 1, 40 + {n} do startSound('fz' .. i .. '.ogg', {flags = 1, loop = true}) end",
    "if obj ~= nil and type(obj) ~= 'number' and not obj:isEmpty() then obj:setValue(256 + {n} * 2 "
    "+ fzRun % 2, {n} % 2 == 0 and -2147483648 or 2147483647) end",
    "game:setValue(({n} % 2 == 0) and T469 or T468, ({n} % 4 < 2) and fzKeeper or fzS[1])",
};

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
    int64_t loadsApplied = 0;
    // The loads whose restored state was compared with the state saved.
    int64_t loadsCompared = 0;
    int64_t damagedLoads = 0;
    int64_t damagedLoadsApplied = 0;
    int64_t dialogFrames = 0;
    int64_t quits = 0;
    int64_t transitionFrames = 0;
    // By the game's fade kind at the time, the last entry for kinds out of range.
    int64_t transitionFramesByKind[10] = {};
    int64_t sceneChangesByKind[10] = {};
    int64_t handlerRuns[kHandlerEvents] = {};
};
TCounts s_counts;

// The project of the input being played, for the renderer's count of transition frames.
TOrvaneGame* s_project = nullptr;

int32_t FadeKindBucket()
{
    if (s_project == nullptr) {
        return 9;
    }
    TOrvaneObject record;
    s_project->GetGameObject(record);
    const int32_t kind = record.GetInt(kGameSceneChangeEffect);
    return kind >= 0 && kind < 9 ? kind : 9;
}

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
            Advance(++m_transitionFrames > kMaxTransitionFrames ? kLongestFadeMs
                                                                : m_transitionStep);
            ++s_counts.transitionFrames;
            ++s_counts.transitionFramesByKind[FadeKindBucket()];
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
        m_transitionFrames = 0;
    }

private:
    size_t m_drawnTiles = 0;
    int32_t m_transitionStep = 1;
    int32_t m_transitionFrames = 0;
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
    // The records the definition script names.
    TOrvaneObject keeper;
    TOrvaneObject other;
    TOrvaneObject value;
    // A value no part or script names: the target writes the frame into it, so that a load shows
    // as an earlier frame's mark.
    TOrvaneObject mark;
    TOrvaneObject dialog;
    TOrvaneObject animation;
    TOrvaneObject talk;
    TOrvaneObject save;
    TOrvaneObject load;
    TOrvaneObject startDialog;
    // The records that only the operations and the handlers reach, kept out of the parts' links
    // so that the selectors of older inputs name what they named: a scene shown as a menu (as a
    // logbook is), the keeper's background line and the other character's blocking one.
    TOrvaneObject menu;
    TOrvaneObject aside;
    TOrvaneObject reply;
    // How the savegame is damaged before the second load: the kind (0 none, 1 the file cut short,
    // 2 a file byte changed, 3 the savegame XML cut short, 4 an XML byte changed, 5 a run of the
    // XML repeated) and where, as a fraction of 65536 of the length.
    uint8_t damage = 0;
    uint16_t damageAt = 0;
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
    points[0].SetLink(kPointNeighbours, points[1], false);
    points[1].SetLink(kPointNeighbours, points[0], false);
    waySystem.SetPointList(kWaySystemPolygons, TPointList{{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                           kWriteSilently);
    scene.SetLink(kSceneWaySystem, waySystem, false);
}

// The text's wording in every language entry it was made with.
void SetWording(const TOrvaneObject& text, const wxString& wording)
{
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 0, entries);
    for (TOrvaneObject* entry : entries) {
        entry->SetString(kEntryText, wording, kWriteSilently);
    }
    OwnedPointerVectorClear(entries);
}

// An action of the first scene that scripts call, with one part, which is returned.
TOrvaneObject MakeCalledAction(TOrvaneGame& project, const TGame& game, const char* name,
                               int32_t command)
{
    TOrvaneObject action = Create(project, eActions, game.scenes[0], kSceneActions, name);
    action.SetInt(kActionExecutionType, eExecutionTypeCalledByOtherAction, kWriteSilently);
    TOrvaneObject part = Create(project, eActionParts, action, kActionParts, "Part");
    part.SetInt(kPartCommand, command, kWriteSilently);
    return part;
}

// As MakeCalledAction, for an action that the parts may name too.
TOrvaneObject AddCalledAction(TOrvaneGame& project, TGame& game, const char* name, int32_t command)
{
    TOrvaneObject part = MakeCalledAction(project, game, name, command);
    game.others.push_back(part.GetParent());
    return part;
}

// The keeper's blocking line with a pause tag, a save into the session's bookmark that goes on
// with the action, its load, and the start of the keeper's dialog.
void AddCalledActions(TOrvaneGame& project, TGame& game)
{
    TOrvaneObject talk = AddCalledAction(project, game, "Talk", DISPLAY_TEXT);
    SetWording(Create(project, eTexts, talk, kPartLinkA, "Line"), "Talk<p>more");
    talk.SetLink(kPartLinkB, game.keeper, false);
    game.talk = talk.GetParent();
    TOrvaneObject save = AddCalledAction(project, game, "Save", LOAD_SAVE_AUTOSAVE);
    save.SetInt(kPartIntegerA, 1, kWriteSilently);
    save.SetInt(kPartIntegerB, kSavegameSlot, kWriteSilently);
    save.SetInt(kPartIntegerC, 1, kWriteSilently);
    game.save = save.GetParent();
    TOrvaneObject load = AddCalledAction(project, game, "Load", LOAD_SAVE_AUTOSAVE);
    load.SetInt(kPartIntegerB, kSavegameSlot, kWriteSilently);
    game.load = load.GetParent();
    TOrvaneObject start = AddCalledAction(project, game, "Dialog", START_DIALOG);
    start.SetLink(kPartLinkA, game.dialog, false);
    game.startDialog = start.GetParent();
    TOrvaneObject aside = MakeCalledAction(project, game, "Aside", DISPLAY_TEXT);
    SetWording(Create(project, eTexts, aside, kPartLinkA, "Line"), "Aside<p>");
    aside.SetLink(kPartLinkB, game.keeper, false);
    aside.SetInt(kPartIntegerA, 1, kWriteSilently);
    game.aside = aside.GetParent();
    TOrvaneObject reply = MakeCalledAction(project, game, "Reply", DISPLAY_TEXT);
    SetWording(Create(project, eTexts, reply, kPartLinkA, "Line"), "Reply<p>more");
    reply.SetLink(kPartLinkB, game.other, false);
    game.reply = reply.GetParent();
}

// Talk animations for the four directions in the outfit, which the character preloads on the
// shown scene and restarts whenever he speaks again.
void AddTalkAnimations(TOrvaneGame& project, const TOrvaneObject& outfit)
{
    for (const int32_t angle : {0, 90, 180, 270}) {
        TOrvaneObject talk = Create(project, eAnimations, outfit, kOutfitTalkAnimations, "Talk");
        TSpriteList frames(2);
        frames[1].SetPosition(TPoint{1, 0}, 100);
        talk.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
        talk.SetInt(kAnimationDirection, angle, kWriteSilently);
    }
}

// The keeper's outfit with the walk speed the byte gives (none at 0), an animation of three
// frames on the first scene's object, and an interface of the keeper's with two buttons.
void AddOutfitAnimationAndInterface(TOrvaneGame& project, TGame& game, TOrvaneObject& object,
                                    TFuzzFieldReader& input)
{
    const uint8_t speed = input.Byte();
    TOrvaneObject outfit = Create(project, eOutfits, game.keeper, kCharacterOutfits, "Outfit");
    outfit.SetInt(kOutfitWalkSpeed, speed % 64, kWriteSilently);
    AddTalkAnimations(project, outfit);
    if (speed != 0) {
        game.keeper.SetLink(kCharacterOutfit, outfit, false);
    }
    game.others.push_back(outfit);
    TOrvaneObject animation = Create(project, eAnimations, object, kObjectAnimations, "Wave");
    TSpriteList frames;
    for (int32_t i = 0; i < 3; ++i) {
        TSprite sprite;
        sprite.SetPosition(Position(input), 100);
        sprite.SetPause(input.Byte() * 4);
        frames.push_back(sprite);
    }
    animation.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
    game.animation = animation;
    game.others.push_back(animation);
    TOrvaneObject record;
    project.GetGameObject(record);
    TOrvaneObject interface = Create(project, eInterfaces, record, kGameInterfaces, "Bar");
    game.keeper.SetLink(kCharacterInterfaces, interface, false);
    for (int32_t i = 0; i < 2; ++i) {
        TOrvaneObject button = Create(project, eButtons, interface, kInterfaceButtons, "Button");
        button.SetInt(kButtonType, input.Byte() % 8, kWriteSilently);
        const TPoint corner = Position(input);
        button.SetPointList(kButtonPolygons,
                            {corner,
                             {corner.x + 40, corner.y},
                             {corner.x + 40, corner.y + 20},
                             {corner.x, corner.y + 20}},
                            kWriteSilently);
        game.others.push_back(button);
    }
    game.others.push_back(interface);
}

// The record as getObject finds it.
std::string Tuple(const TOrvaneObject& record)
{
    const TObjectLink& link = record.GetObjectLink();
    return "getObject('(" + std::to_string(link.tableId) + "," + std::to_string(link.objectId) +
           ")')";
}

// A second definition script sets the globals the handler bodies name and, per event, a handler
// (when its byte is not 0) that counts its runs in fzRuns and then does what its body says.
void AddHandlers(TOrvaneGame& project, TGame& game, TFuzzFieldReader& input)
{
    std::string code = "fzRuns = {0, 0, 0, 0, 0, 0}\nfzS = {" + Tuple(game.scenes[0]) + ", " +
                       Tuple(game.scenes[1]) + "}\nfzA = {";
    for (const TOrvaneObject& action : game.actions) {
        code += Tuple(action) + ", ";
    }
    code += "}\nfzTalk = " + Tuple(game.talk) + "\nfzSave = " + Tuple(game.save) +
            "\nfzLoad = " + Tuple(game.load) + "\nfzDialog = " + Tuple(game.startDialog) +
            "\nfzV = " + Tuple(game.value) + "\nfzAnim = " + Tuple(game.animation) +
            "\nfzOther = " + Tuple(game.other) + "\nfzKeeper = " + Tuple(game.keeper) +
            "\nfzMenu = " + Tuple(game.menu) + "\nfzAside = " + Tuple(game.aside) +
            "\nfzReply = " + Tuple(game.reply) + "\n";
    for (int32_t event = 0; event < kHandlerEvents; ++event) {
        const uint8_t choice = input.Byte();
        const std::string argument = std::to_string(input.Byte());
        if (choice == 0) {
            continue;
        }
        std::string body = kHandlerBodies[(choice - 1) % std::size(kHandlerBodies)];
        for (size_t at = body.find("{n}"); at != std::string::npos; at = body.find("{n}")) {
            body.replace(at, 3, argument);
        }
        const std::string name = "fzOn" + std::to_string(event);
        code += "function " + name + "(obj, position)\n  local fzEvent = '" + kEventNames[event] +
                "'\n  fzRuns[" + std::to_string(event + 1) + "] = fzRuns[" +
                std::to_string(event + 1) + "] + 1\n  local fzRun = fzRuns[" +
                std::to_string(event + 1) + "]\n  " + body + "\nend\nregisterEventHandler('" +
                kEventNames[event] + "', '" + name + "')\n";
    }
    TOrvaneObject record;
    project.GetGameObject(record);
    TOrvaneObject script = Create(project, eScripts, record, kGameScripts, "Handlers");
    script.SetString(kScriptCode, wxString::FromUTF8(code), kWriteSilently);
    script.SetInt(kScriptType, kScriptTypeDefinition, kWriteSilently);
    game.others.push_back(script);
}

// Two scenes with a value, a condition, a way system and an object each, the keeper and another
// character, an item, a font, a definition script, a dialog, the four actions, the keeper's
// outfit and interface, the object animation, the called actions, the damage and the handlers.
TGame MakeGame(TOrvaneGame& project, TFuzzFieldReader& input)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    game.SetPoint(kGameResolution, TPoint{kGameWidth, kGameHeight}, kWriteSilently);
    game.SetInt(kGameSceneChangeEffect, input.Byte() % 9, kWriteSilently);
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
        object.SetPoint(kObjectStandPosition, Position(input), kWriteSilently);
        made.others.push_back(object);
        places.push_back(object);
    }
    game.SetLink(kGameStartScene, made.scenes[0], false);
    // The characters start at the scenes' objects, the keeper on the first scene facing the way
    // the byte says.
    TOrvaneObject keeper = Create(project, eCharacters, game, kGameCharacters, "Keeper");
    keeper.SetLink(kCharacterScene, made.scenes[0], false);
    keeper.SetLink(kCharacterPositionObject, places[0], false);
    const uint8_t bearing = input.Byte();
    places[0].SetInt(kObjectArrivalDirection, bearing % 4 * 90, kWriteSilently);
    // Bit 2 of the same byte: the graphics of the characters a scene change leaves behind go at
    // once, and those a menu hides after a few scene changes.
    game.SetBool(kGameReleaseCharacterGraphics, (bearing & 4) != 0, kWriteSilently);
    game.SetLink(kGameStartCharacter, keeper, false);
    game.SetLink(kGameCurrentCharacter, keeper, false);
    made.others.push_back(keeper);
    made.keeper = keeper;
    TOrvaneObject other = Create(project, eCharacters, game, kGameCharacters, "Other");
    other.SetLink(kCharacterScene, made.scenes[1], false);
    other.SetLink(kCharacterPositionObject, places[1], false);
    made.others.push_back(other);
    made.other = other;
    TOrvaneObject attire = Create(project, eOutfits, other, kCharacterOutfits, "Outfit");
    AddTalkAnimations(project, attire);
    other.SetLink(kCharacterOutfit, attire, false);
    made.value = made.others[0];
    made.mark = Create(project, eValues, made.scenes[1], kSceneValues, "Mark");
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
    made.dialog = dialog;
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
    AddOutfitAnimationAndInterface(project, made, places[0], input);
    AddCalledActions(project, made);
    made.menu = Create(project, eScenes, game, kGameScenes, "Menu");
    made.menu.SetBool(kSceneIsMenu, true, kWriteSilently);
    made.menu.SetInt(kSceneBrightness, 100, kWriteSilently);
    made.damage = input.Byte() % 6;
    const uint8_t low = input.Byte();
    made.damageAt = static_cast<uint16_t>(low | input.Byte() << 8);
    AddHandlers(project, made, input);
    return made;
}

// The savegame fields that the reading of a project file fills in every record it reads (the
// type groups' after-read callbacks: characters visible and opaque, interfaces shown), so that
// the made game starts as a loaded one does and its records agree with its run-time objects.
void FillSavegameFieldsAsRead(TOrvaneGame& project)
{
    TOrvaneObject record;
    project.GetGameObject(record);
    project.GetGameTypeGroup()->CallAfterRead(record);
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        TTable* table = nullptr;
        if (project.GetTable(tableId, table) && table->GetTypeGroup() != nullptr) {
            for (TOrvaneObject* stored : table->GetRecords()) {
                table->GetTypeGroup()->CallAfterRead(*stored);
            }
        }
    }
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
            const uint8_t said = input.Byte();
            const uint8_t widths = input.Byte();
            part.SetPath(kPartPath, wxFileName(kPaths[(widths >> 3) & 7], wxPATH_UNIX),
                         kWriteSilently);
            part.SetString(kPartString, kLuaTexts[widths >> 6], kWriteSilently);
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
            part.SetInt(kPartIntegerA, input.Integer((widths & 1) != 0), kWriteSilently);
            part.SetInt(kPartIntegerB, input.Integer((widths & 2) != 0), kWriteSilently);
            part.SetInt(kPartIntegerC, input.Integer((widths & 4) != 0), kWriteSilently);
        }
    }
}

// Key codes: none, a letter, escape, space, their key-up codes.
int32_t KeyCode(uint8_t selector)
{
    constexpr int32_t kCodes[] = {0, 'a', 27, ' ', 'a' + 10000, 27 + 10000, ' ' + 10000};
    return kCodes[selector % std::size(kCodes)];
}

// One frame's input or event, from the operation byte (modulo 11) and the arguments, the mouse
// through the dispatch the window's events take: 0 a pointer move, 1 a click (a's bits 0-1: the
// left, right or middle button, or a double click), 2 a held left button, held only or released
// as a hold (a's bit 0), or the wheel (a's bit 1, up or down by bit 2), 3 a key, 4 a text
// character, 5 a scene shown with fade kind a modulo 9 (from b: bit 0 the scene, bit 1 the fade,
// bit 2 the menu scene instead), 6 the current scene
// written as a part would, 7 a cutscene or the current text skipped, 8 a running action stopped, 9
// the clock moved by 10 ms times a, 10 the game's fade duration set to 50 ms times a (at 255 to
// 2,000,000,000 ms).
void Operate(TSessionControl& control, const TGame& game, uint8_t operation, uint8_t a, uint8_t b)
{
    const TPoint point{a * kGameWidth / 256, b * kGameHeight / 256};
    TOrvaneObject record;
    control.GetProject()->GetGameObject(record);
    switch (operation % 11) {
    case 0:
        control.DispatchMouseEvent(eEvtMouseMove, point);
        break;
    case 1: {
        constexpr int32_t kClicks[][2] = {
            {eEvtMouseLeftButtonDown, eEvtMouseLeftButtonUp},
            {eEvtMouseRightButtonDown, eEvtMouseRightButtonUp},
            {eEvtMouseMiddleButtonDown, eEvtMouseMiddleButtonUp},
            {eEvtMouseLeftButtonDown, eEvtMouseLeftButtonDoubleClick}};
        control.DispatchMouseEvent(kClicks[a & 3][0], point);
        control.DispatchMouseEvent(kClicks[a & 3][1], point);
        break;
    }
    case 2:
        if ((a & 2) != 0) {
            control.DispatchMouseEvent((a & 4) != 0 ? eEvtMouseWheelUp : eEvtMouseWheelDown, point);
            break;
        }
        control.DispatchMouseEvent(eEvtMouseLeftButtonDown, point);
        control.DispatchMouseEvent(eEvtMouseLeftButtonHolding, point);
        if ((a & 1) != 0) {
            control.DispatchMouseEvent(eEvtMouseLeftButtonHold, point);
        }
        break;
    case 3:
        control.OnKeyDown(wxString(), KeyCode(a), b & 7);
        break;
    case 4:
        control.OnKeyDown(wxString(static_cast<wchar_t>(a)), 0, 0);
        break;
    case 5:
        record.SetInt(kGameSceneChangeEffect, a % 9, kWriteSilently);
        control.GetScene().ShowScene((b & 4) != 0 ? game.menu : game.scenes[b & 1], (b & 2) != 0);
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
    case 9:
        Advance(a * 10);
        break;
    default:
        record.SetInt(kGameFadeDuration, a == 255 ? 2'000'000'000 : a * 50, kWriteSilently);
        break;
    }
}

std::string BookmarkPath(int32_t slot)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/bookmark%02d.dat", slot);
    return ScratchDirectory() + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The savegame XML of the session's bookmark, or nothing when it cannot be read.
std::string ReadSavegameXml()
{
    TComposedFile container;
    TMemoryBuffer xml;
    if (!container.Open(wxFileName(BookmarkPath(kSavegameSlot)), kSavegamePassPhrase, -1) ||
        !container.UnpackEntry(0, "orv_savedata", xml)) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(xml.GetData()), xml.GetLength());
}

// The XML packed as the player packs a savegame, without a thumbnail.
bool WriteSavegameXml(const std::string& path, const std::string& bytes)
{
    TMemoryBuffer xml;
    xml.Append(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    TComposedFile container;
    container.Reset(-1, 4, true);
    wxFileName reference;
    container.AddBuffer(xml, wxFileName("orv_savedata.xml"), reference, 2);
    return container.Build(wxFileName(path), kSavegamePassPhrase, nullptr);
}

// Writes a damaged copy of the session's bookmark into the second slot, as the game says.
bool DamageSavegame(const TGame& game)
{
    const bool xmlLevel = game.damage >= 3;
    std::string bytes = xmlLevel ? ReadSavegameXml() : ReadFile(BookmarkPath(kSavegameSlot));
    if (bytes.empty()) {
        return false;
    }
    const size_t at = bytes.size() * game.damageAt / 65536;
    switch (game.damage) {
    case 1:
    case 3:
        bytes.resize(at);
        break;
    case 2:
    case 4:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 + (game.damageAt & 0x7F)));
        break;
    default:
        // A run of up to 64 characters written twice, as an edit pasted once too often.
        bytes.insert(at, bytes.substr(at, 1 + game.damageAt % 64));
        break;
    }
    return xmlLevel ? WriteSavegameXml(BookmarkPath(kDamagedSlot), bytes)
                    : WriteFile(BookmarkPath(kDamagedSlot), bytes);
}

// The state listed right after a save and right after the load of that savegame (before the next
// frame's update) must be the same, but for the fields the listing names as transient. A
// difference is a finding, as the sanitizers' are. Some loads are not compared (see
// WhyNotCompared).

// The runs of the handlers so far, as the script counts them in fzRuns.
int64_t HandlerRunsSoFar()
{
    int64_t runs = 0;
    if (g_luaState == nullptr) {
        return runs;
    }
    lua_getglobal(g_luaState, "fzRuns");
    if (lua_istable(g_luaState, -1)) {
        for (int32_t event = 0; event < kHandlerEvents; ++event) {
            lua_rawgeti(g_luaState, -1, event + 1);
            runs += lua_tointeger(g_luaState, -1);
            lua_pop(g_luaState, 1);
        }
    }
    lua_pop(g_luaState, 1);
    return runs;
}

// Why the state after loading a savegame just saved is not the state saved, when the load rightly
// shows another; null when the two must be the same.
const char* WhyNotCompared(TSessionControl& control)
{
    const TOrvaneObject scene = control.GetScene();
    // A save on a menu stores the scene beneath it, which the load shows.
    if (control.GetScene().IsMenu()) {
        return "saved on a menu";
    }
    // A script that wrote a record of another table as the game's scene leaves it shown; the load
    // drops the foreign link and shows the current character's scene.
    if (scene.IsNull() || scene.GetObjectLink().tableId != eScenes) {
        return "no scene shown";
    }
    // An object text shown on a character is attached to him as his own lines are, and a
    // savegame holds no more than that attachment: the load gives it back as his line, which
    // advances and makes him talk.
    for (const THText* text : control.GetObjectTexts()) {
        const TOrvaneObject owner = text->GetLink(kActiveTextOwner);
        if (!owner.IsNull() && owner.GetObjectLink().tableId == eCharacters) {
            return "an object text on a character";
        }
    }
    return nullptr;
}

void CheckRestoredState(const std::string& saved, const std::string& restored, int32_t frame)
{
    const std::string difference = FirstDifferentLine(saved, restored);
    if (!difference.empty()) {
        std::fprintf(stderr,
                     "game_session: the load at frame %d restored another state than the save "
                     "stored (expected: after the save, found: after the load), %s\n",
                     frame, difference.c_str());
        std::abort();
    }
}

// Saves into the session's bookmark and loads it again, then, when the game says so, loads a
// damaged copy of it. A mark written into the first scene's value between the save and a load
// tells whether the load replaced the running game; the state after a load that did is checked
// against the state after the save.
void SaveAndLoad(TSessionControl& control, const TGame& game, int32_t frame)
{
    constexpr int32_t kMark = 0x6D61726B;
    TOrvaneObject value = game.value;
    ++s_counts.saves;
    control.SaveGame(kSavegameSlot);
    const bool written = control.SavegameExists(kSavegameSlot);
    s_counts.savegamesWritten += written ? 1 : 0;
    const char* notCompared = WhyNotCompared(control);
    const std::string saved =
        written && notCompared == nullptr ? ListGameState(control) : std::string();
    const int64_t handlerRuns = HandlerRunsSoFar();
    value.SetInt(kValueInteger, kMark, kWriteSilently);
    // The state as the restore leaves the game, before the restored scene's begin actions start
    // and the changes asked for meanwhile follow; the restore leaves it inside the change that
    // shows the restored scene, which the load then completes.
    std::string restored;
    int64_t handlerRunsInTheRestore = 0;
    int32_t heldInTheRestore = 0;
    control.SetRestoredObserver([&] {
        restored = WithoutSceneChanging(ListGameState(control));
        handlerRunsInTheRestore = HandlerRunsSoFar();
        heldInTheRestore = HeldLuaEventHandlerCount();
    });
    control.LoadSavegameFromAction(kSavegameSlot);
    control.SetRestoredObserver(nullptr);
    const bool applied = value.GetInt(kValueInteger) != kMark;
    s_counts.loadsApplied += applied ? 1 : 0;
    // The handlers that the restore's rebuild asks for are called after it: one that ran inside
    // it acts on a game half restored, which is a finding.
    if (written && applied && handlerRunsInTheRestore != handlerRuns) {
        std::fprintf(stderr,
                     "game_session: the load at frame %d ran %lld handler calls inside the "
                     "restore\n",
                     frame, static_cast<long long>(handlerRunsInTheRestore - handlerRuns));
        std::abort();
    }
    // The restored scene shows its characters in their idle animations (a speaker in his talk
    // animation), and a character's animation that was not preloaded is not in the savegame, so
    // it starts again: its started handler is called after the restore, rightly, and the saved
    // state may be one that only that handler's work made (a speaker left without his talk
    // animation by what the handler of its start did). Such a load is not compared.
    if (notCompared == nullptr && heldInTheRestore > 0) {
        notCompared = "handlers held";
    }
    if (written && applied && notCompared == nullptr && !restored.empty()) {
        ++s_counts.loadsCompared;
        CheckRestoredState(WithoutSceneChanging(saved), restored, frame);
    }
    if (written && game.damage != 0 && DamageSavegame(game)) {
        ++s_counts.damagedLoads;
        value.SetInt(kValueInteger, kMark, kWriteSilently);
        control.LoadSavegameFromAction(kDamagedSlot);
        s_counts.damagedLoadsApplied += value.GetInt(kValueInteger) != kMark ? 1 : 0;
    }
}

// A speaker says one line at a time: a blocking line of his replaces his background line, and
// a line given to him while he speaks is not shown. Two lines of one speaker are a finding.
void CheckOneLinePerSpeaker(const TSessionControl& control, int32_t frame)
{
    std::vector<const TGCharacter*> speakers;
    const THText* blocking = control.GetBlockingText();
    if (blocking != nullptr && blocking->IsRunning() && blocking->GetOwnerCharacter() != nullptr) {
        speakers.push_back(blocking->GetOwnerCharacter());
    }
    for (const THText* text : control.GetBackgroundTexts()) {
        const TGCharacter* speaker = text->GetOwnerCharacter();
        if (speaker == nullptr) {
            continue;
        }
        if (std::find(speakers.begin(), speakers.end(), speaker) != speakers.end()) {
            std::fprintf(stderr, "game_session: after frame %d a character says two lines\n",
                         frame);
            std::abort();
        }
        speakers.push_back(speaker);
    }
}

// Adds the runs the handlers counted in the script's fzRuns.
void CountHandlerRuns()
{
    if (g_luaState == nullptr) {
        return;
    }
    lua_getglobal(g_luaState, "fzRuns");
    if (lua_istable(g_luaState, -1)) {
        for (int32_t event = 0; event < kHandlerEvents; ++event) {
            lua_rawgeti(g_luaState, -1, event + 1);
            s_counts.handlerRuns[event] += lua_tointeger(g_luaState, -1);
            lua_pop(g_luaState, 1);
        }
    }
    lua_pop(g_luaState, 1);
}

void PrintList(const char* what, const int64_t* counts, size_t size)
{
    std::fprintf(stderr, "game_session: %s:", what);
    for (size_t i = 0; i < size; ++i) {
        std::fprintf(stderr, " %lld", static_cast<long long>(counts[i]));
    }
    std::fprintf(stderr, "\n");
}

void PrintCounts()
{
    const TCounts& c = s_counts;
    std::fprintf(stderr,
                 "game_session: %lld inputs, %lld initialised, %lld frames, %lld saves, %lld "
                 "savegames written, %lld loads applied (%lld compared), %lld damaged loads "
                 "(%lld applied), "
                 "%lld frames with the dialog open, %lld transition frames, %lld quits\n",
                 static_cast<long long>(c.inputs), static_cast<long long>(c.initialised),
                 static_cast<long long>(c.frames), static_cast<long long>(c.saves),
                 static_cast<long long>(c.savegamesWritten), static_cast<long long>(c.loadsApplied),
                 static_cast<long long>(c.loadsCompared), static_cast<long long>(c.damagedLoads),
                 static_cast<long long>(c.damagedLoadsApplied),
                 static_cast<long long>(c.dialogFrames), static_cast<long long>(c.transitionFrames),
                 static_cast<long long>(c.quits));
    PrintList("scene changes by fade kind 0-8 and other", c.sceneChangesByKind,
              std::size(c.sceneChangesByKind));
    PrintList("transition frames by fade kind 0-8 and other", c.transitionFramesByKind,
              std::size(c.transitionFramesByKind));
    std::fprintf(stderr, "game_session: handler runs:");
    for (int32_t event = 0; event < kHandlerEvents; ++event) {
        std::fprintf(stderr, " %s %lld", kEventNames[event],
                     static_cast<long long>(c.handlerRuns[event]));
    }
    std::fprintf(stderr, "\n");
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
    // A small ceiling, so that the handlers that pile up strings meet it quickly.
    SetLuaMemoryLimit(int64_t{kFuzzLuaMemoryLimitMb} << 20);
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
        FillSavegameFieldsAsRead(*project);
        TOrvaneObject record;
        project->GetGameObject(record);
        if (start < kActionCount) {
            record.SetLink(kGameStartAction, game.actions[start], false);
        }
        // As the loading of the game data chooses it.
        SetCurrentLanguage(record.GetLink(kGameCurrentLanguage));
        ++s_counts.inputs;
        s_project = project.get();
        RegisterPlayerCommands(*project, wxString::FromUTF8(ScratchDirectory()));
        if (control->InitGame()) {
            ++s_counts.initialised;
            control->RegisterOnGame();
            control->ShowStartScene();
            control->RunStartAction();
            int32_t loads = 0;
            for (int32_t frame = 0;
                 frame < frames && !control->IsQuitRequested() && loads < kMaxLoads; ++frame) {
                TOrvaneObject mark = game.mark;
                mark.SetInt(kValueInteger, frame + 1, kWriteSilently);
                const uint8_t operation = input.Byte();
                const uint8_t a = input.Byte();
                const uint8_t b = input.Byte();
                const TObjectLink shown = record.GetLink(kGameCurrentScene).GetObjectLink();
                const auto started = std::chrono::steady_clock::now();
                Operate(*control, game, operation, a, b);
                if (frame == saveFrame) {
                    SaveAndLoad(*control, game, frame);
                }
                control->UpdateFrame();
                Renderer().PaintTargetFrame(*control);
                const auto took = std::chrono::steady_clock::now() - started;
                if (took > kFrameBound) {
                    std::fprintf(
                        stderr, "game_session: frame %d took %lld ms\n", frame,
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
                    std::abort();
                }
                CheckOneLinePerSpeaker(*control, frame);
                ++s_counts.frames;
                loads += mark.GetInt(kValueInteger) != frame + 1 || frame == saveFrame ? 1 : 0;
                s_counts.dialogFrames += control->GetDialog().IsNull() ? 0 : 1;
                if (record.GetLink(kGameCurrentScene).GetObjectLink() != shown) {
                    ++s_counts.sceneChangesByKind[FadeKindBucket()];
                }
            }
            s_counts.quits += control->IsQuitRequested() ? 1 : 0;
            CountHandlerRuns();
        }
        control.reset();
        ShutdownScripting();
        s_project = nullptr;
        project.reset();
    }
    SetPerformanceCounterSource(nullptr);
    return 0;
}
