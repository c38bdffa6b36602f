// The developer console fed typed text, keys with modifiers and whole command lines from bytes,
// on a small game started as the player starts it, with the log file in a scratch directory.
// Lines that would run Lua are left out. Every input gets a new game control and project.
// Layout: per operation an operation byte, then its arguments: 0-2 one typed character, 3 a run
// of the next byte's count of one character (long lines), 4 a key selector and a modifier
// selector, 5 a line of the next byte's length (at most 63) run at once, 6 Enter, 7 a frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "FuzzRecords.h"
#include "control/HGameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "game/TraceFlags.h"
#include "graphics/Font.h"
#include "media/SoundInterface.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace {

constexpr int32_t kMaxOperations = 64;
constexpr int32_t kKeys[] = {8,          9,          13,         27,         127,
                             0x4000004A, 0x4000004B, 0x4000004D, 0x4000004E, 0x4000004F,
                             0x40000050, 0x40000051, 0x40000052, 'a',        'a' + 10000};
constexpr int32_t kModifiers[] = {0, 0x40, 0x80, 0x100, 0x200};
// Characters typed: the words' letters, digits, the separators and the quote.
const char kCharacters[] = "SETVALUHOWCNGIPRDXMAsetvaluhowcngiprdxma0123456789 \"-+_.";

int64_t s_now = 0;

int64_t FuzzClock()
{
    return s_now;
}

char s_directory[] = "/tmp/console_line_XXXXXX";

// The scratch directory goes with the process.
void RemoveScratchLog()
{
    CloseLogFile();
    std::remove((std::string(s_directory) + "/messages.log").c_str());
    ::rmdir(s_directory);
}

// The log goes to a scratch directory that lives as long as the process.
void OpenScratchLog()
{
    static bool s_opened = false;
    if (s_opened) {
        return;
    }
    s_opened = true;
    if (::mkdtemp(s_directory) != nullptr) {
        OpenLogFile(wxFileName(wxString(s_directory) + "/messages.log"));
        std::atexit(RemoveScratchLog);
    }
}

bool RunsLua(TConsole& console)
{
    console.ParseLine();
    return console.GetCommandId() == TConsole::eExec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    SetPerformanceCounterSource(&FuzzClock);
    OpenScratchLog();
    TraceFlags = 0;
    TFuzzFieldReader input(data, size);

    auto control = std::make_unique<THGameControl>();
    std::unique_ptr<TOrvaneGame> project(control->GetProject());
    control->GetSound()->SetDisabled(true);
    TOrvaneObject game;
    project->GetGameObject(game);
    game.SetPoint(kGameResolution, TPoint{1024, 768}, kWriteSilently);
    const TOrvaneObject beach = Create(*project, eScenes, game, kGameScenes, "Beach");
    const TOrvaneObject pier = Create(*project, eScenes, game, kGameScenes, "Long Beach");
    TOrvaneObject menu = Create(*project, eScenes, game, kGameScenes, "Menu");
    menu.SetBool(kSceneIsMenu, true, kWriteSilently);
    TOrvaneObject boat = Create(*project, eObjects, beach, kSceneObjects, "Boat");
    Create(*project, eAnimations, boat, kObjectAnimations, "Wave");
    Create(*project, eObjects, pier, kSceneObjects, "Post");
    TOrvaneObject key = Create(*project, eObjects, menu, kSceneObjects, "Key");
    key.SetBool(kObjectIsItem, true, kWriteSilently);
    Create(*project, eValues, beach, kSceneValues, "Coins");
    Create(*project, eConditions, TOrvaneObject(), -1, "Open");
    for (const char* name : {"Keeper", "Rover"}) {
        TOrvaneObject character = Create(*project, eCharacters, game, kGameCharacters, name);
        const TOrvaneObject outfit =
            Create(*project, eOutfits, character, kCharacterOutfits, "Coat");
        character.SetLink(kCharacterOutfit, outfit, false);
        character.SetLink(kCharacterScene, beach, false);
        game.SetLink(kGameStartCharacter, character, false);
    }
    TOrvaneObject font = Create(*project, eFonts, TOrvaneObject(), -1, "Console");
    const wxString alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\":";
    TRectList rectangles;
    for (size_t i = 0; i < alphabet.length(); ++i) {
        rectangles.push_back(TRect{static_cast<int32_t>(i) * 6, 0, 6, 10});
    }
    font.SetString(kFontAlphabet, alphabet, kWriteAlways);
    font.SetRectList(kFontGlyphs, rectangles, kWriteAlways);
    font.SetInt(kFontSpaceWidth, 4, kWriteAlways);
    game.SetLink(kGameStartScene, beach, false);
    if (!control->InitGame()) {
        return 0;
    }
    control->ShowStartScene();

    TConsole& console = control->GetConsole();
    console.HandleKey(wxString(), 9, 0);
    for (int32_t step = 0; step < kMaxOperations && !input.AtEnd(); ++step) {
        const uint8_t operation = input.Byte();
        switch (operation % 8) {
        case 0:
        case 1:
        case 2: {
            const char character = kCharacters[input.Byte() % (sizeof kCharacters - 1)];
            console.HandleKey(wxString(1, character), 0, 0);
            break;
        }
        case 3: {
            const char character = kCharacters[input.Byte() % (sizeof kCharacters - 1)];
            console.HandleKey(wxString(input.Byte() % 128, character), 0, 0);
            break;
        }
        case 4: {
            const int32_t keyCode = kKeys[input.Byte() % (sizeof kKeys / sizeof kKeys[0])];
            const int32_t modifiers =
                kModifiers[input.Byte() % (sizeof kModifiers / sizeof kModifiers[0])];
            if (keyCode == 13 && console.GetPopupCount() == 0) {
                // Enter runs the line; Lua stays out.
                if (RunsLua(console)) {
                    break;
                }
            }
            console.HandleKey(wxString(), keyCode, modifiers);
            break;
        }
        case 5: {
            const size_t length = input.Byte() % 64;
            std::string line;
            for (size_t i = 0; i < length; ++i) {
                line.push_back(static_cast<char>(input.Byte()));
            }
            console.SetLine(wxString::FromUTF8(line.data(), line.size()));
            if (!RunsLua(console)) {
                console.Execute();
            }
            break;
        }
        case 6:
            if (console.GetPopupCount() > 0 || !RunsLua(console)) {
                console.HandleKey(wxString(), 13, 0);
            }
            break;
        default:
            s_now += int64_t{input.Byte()} * 10 * 1'000'000;
            control->UpdateFrame();
            break;
        }
    }
    TraceFlags = 0;
    return 0;
}
