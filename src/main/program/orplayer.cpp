// orplayer: the player program. It refuses to run twice for the same user, starts SDL, runs the
// start-up, the main loop until the game ends and the shutdown. SIGTERM, SIGINT and SIGHUP end
// the game as a quit does, and so does the window's close; the watchdog ends the process when the
// main thread has not done so within a second of the request, also during the start-up. SDL's
// video opens on a display only, never on its off-screen or dummy driver unless SDL_VIDEODRIVER
// names it. Exit status 0 after a normal end (also one asked for during the start-up) or the
// status a script gave os.exit, 1 when no display opens or SDL or the start-up fails, 255 (-1)
// when another instance runs. With "-h" or "--help" it prints its usage and ends with 0 before
// anything starts.
#include <SDL.h>
#include <cstdlib>
#include <memory>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "control/GameControl.h"
#include "main/AutoRun.h"
#include "main/CommandLine.h"
#include "main/MainLoop.h"
#include "main/PlayerStartup.h"
#include "media/VideoPlayer.h"
#include "platform/CrashDumpWriter.h"
#include "platform/HangUpSignal.h"
#include "platform/MainThreadWatchdog.h"
#include "platform/SingleInstanceGuard.h"
#include "platform/TerminationRequest.h"
#include "script/LuaLibraryGuards.h"

// The crash writer belongs to the program alone (test programs keep their sanitizers' handlers);
// it is installed before main runs.
CrashDumpWriter g_crashDumpWriter("orplayer");

int main(int argc, char** argv)
{
    SetPlayerCrashDumpWriter(&g_crashDumpWriter);
    // OpenAL writes its errors to standard error, several lines on every start without a sound
    // card, where the player says once itself that it plays without sound. A level that the user
    // set stays. Set before any thread runs, and before OpenAL reads it at its first call.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    wxInitialize();
    if (ShowUsageWhenAsked(argc, argv)) {
        return 0;
    }
    auto guard = std::make_unique<TSingleInstanceGuard>();
    if (guard->Acquire("Quillon-" + wxGetUserId()) == TInstanceGuardResult::AnotherInstance) {
        return -1;
    }
    if (!StartSdlOnDisplay()) {
        std::exit(1);
    }
    // SDL turns SIGTERM into a quit event but leaves a hang-up to its default action, which
    // would end the player without writing the volumes back; a hang-up now quits as SIGTERM does.
    PassHangUpOnAsTermination();
    // Long work on the main thread (a script, a burst of scene changes, the loading) asks between
    // its steps whether to end; the watchdog ends the process when it cannot.
    WatchTerminationSignals();
    SetTerminationPoller([] {
        SDL_PumpEvents();
        return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
    });
    StartMainThreadWatchdog();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    std::atexit(SDL_Quit);

    // The scripted run is read first: its limit for scripts holds from the game's first script,
    // and the start-up plays the intro, which a scripted run may watch.
    TAutoRun autoRun = ReadAutoRunFromEnvironment();
    autoRun.ApplyScriptLimit();
    if (autoRun.IsActive()) {
        SetVideoObserver(&autoRun);
        SetLoadingFrameObserver(&autoRun);
    }
    TWindowSize windowSize;
    TWindowSize gameSize;
    const TPlayerStart start = InitPlayer(windowSize, gameSize, argc, argv);
    if (start == TPlayerStart::Failed || start == TPlayerStart::Refused) {
        if (start == TPlayerStart::Failed) {
            wxLogError("Init failed, could not load game");
        }
        NoteShutdownBegun();
        ShutdownPlayer();
        std::exit(1);
    }

    // An end asked for during the start-up ends the player as a quit does.
    if (start == TPlayerStart::Running) {
        TMainLoop loop(*g_gameControl);
        loop.SetGameSize(gameSize.width, gameSize.height);
        if (autoRun.IsActive()) {
            loop.SetObserver(&autoRun);
        }
        loop.Run();
    }
    NoteShutdownBegun();

    SetVideoObserver(nullptr);
    SetLoadingFrameObserver(nullptr);
    guard.reset();
    ShutdownPlayer();
    StopMainThreadWatchdog();
    return GetScriptExitStatus();
}
