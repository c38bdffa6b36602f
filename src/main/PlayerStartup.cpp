#include "main/PlayerStartup.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include "control/HGameControl.h"
#include "control/Savegame.h"
#include "data/FieldsGame.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Stopwatch.h"
#include "graphics/GraphicsOGL.h"
#include "main/CommandLine.h"
#include "main/ConfigFile.h"
#include "main/MainLoop.h"
#include "main/PlayerIcon.h"
#include "media/SoundInterface.h"
#include "platform/BuildInfo.h"
#include "platform/CrashDumpWriter.h"
#include "platform/LoadedLibraries.h"
#include "platform/Log.h"
#include "platform/PlatformChecks.h"
#include "platform/StartupSteps.h"
#include "platform/TerminationRequest.h"
#include "platform/UserDirectory.h"
#include "script/LuaMemory.h"
#include "script/Scripting.h"
#include "storage/XMLNames.h"

wxString g_exeDir;
wxString g_userDir;
wxString g_windowTitle = "Orvane Player";
uint32_t g_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
void* g_glContext = nullptr;

namespace {

CrashDumpWriter* g_crashWriter = nullptr;
// The log target that writes into the log file besides standard error; null while none.
wxLogChain* g_logChain = nullptr;

TLogLevel ToLogLevel(int32_t level)
{
    switch (level) {
    case kLogLevelError:
        return TLogLevel::Error;
    case kLogLevelInfo:
        return TLogLevel::Info;
    default:
        return TLogLevel::Warning;
    }
}

// SDL's video drivers that show nothing on a screen; "evdev" is the dummy driver with the
// console's input devices.
constexpr const char* kScreenlessVideoDrivers[] = {"offscreen", "dummy", "evdev"};
// How often the display is asked before the player gives up, and the pause before each further
// try: together about a second.
constexpr int32_t kDisplayTries = 6;
constexpr uint32_t kDisplayRetryMs = 200;

// SDL's video drivers in its own order of preference without the screenless ones, as the list
// that SDL_VIDEODRIVER takes.
std::string ScreenVideoDrivers()
{
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr) {
            continue;
        }
        bool screenless = false;
        for (const char* other : kScreenlessVideoDrivers) {
            screenless = screenless || SDL_strcasecmp(name, other) == 0;
        }
        if (screenless) {
            continue;
        }
        if (!list.empty()) {
            list += ',';
        }
        list += name;
    }
    return list;
}

bool IsValidSize(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= kMaxWindowDimension && height <= kMaxWindowDimension;
}

// The driver refused the context the renderer asks for. A context of the driver's own choosing,
// made only to read its version, tells the player whether the OpenGL is too old, and which one
// the display has.
void ReportOfferedOpenGL()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext probe = SDL_GL_CreateContext(g_window);
    RequestGameWindowAttributes();
    if (probe == nullptr) {
        wxLogError("The renderer needs OpenGL %d.%d or newer, and the display offers no context "
                   "of any version: %s",
                   TGraphicsOGL::kNeededGLMajor, TGraphicsOGL::kNeededGLMinor,
                   wxString::FromUTF8(SDL_GetError()));
        return;
    }
    int32_t major = 0;
    int32_t minor = 0;
    std::string version;
    const bool read = TGraphicsOGL::ReadContextVersion(major, minor, version);
    SDL_GL_MakeCurrent(g_window, nullptr);
    SDL_GL_DeleteContext(probe);
    if (!read) {
        wxLogError("The renderer needs OpenGL %d.%d or newer; the display's version could not be "
                   "read.",
                   TGraphicsOGL::kNeededGLMajor, TGraphicsOGL::kNeededGLMinor);
    } else if (major < TGraphicsOGL::kNeededGLMajor ||
               (major == TGraphicsOGL::kNeededGLMajor && minor < TGraphicsOGL::kNeededGLMinor)) {
        wxLogError("The renderer needs OpenGL %d.%d or newer, and the display offers OpenGL %d.%d "
                   "only ('%s'). A newer graphics driver may bring it.",
                   TGraphicsOGL::kNeededGLMajor, TGraphicsOGL::kNeededGLMinor, major, minor,
                   wxString::FromUTF8(version));
    } else {
        wxLogError("The renderer needs OpenGL %d.%d or newer, and the display offers '%s', which "
                   "is new enough: the context failed for another reason.",
                   TGraphicsOGL::kNeededGLMajor, TGraphicsOGL::kNeededGLMinor,
                   wxString::FromUTF8(version));
    }
}

// Says that the savegame asked for on the command line does not exist, and which ones do.
void WarnStartSavegameMissing(int32_t number)
{
    std::vector<int32_t> numbers;
    ListSavegameNumbers(numbers);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    wxString there = "There are no savegames.";
    if (!numbers.empty()) {
        there = numbers.size() == 1 ? "There is savegame " : "There are savegames ";
        for (size_t i = 0; i < numbers.size(); ++i) {
            there += wxString::Format(
                i == 0 ? "%d" : (i + 1 == numbers.size() ? " and %d" : ", %d"), numbers[i]);
        }
        there += ".";
    }
    wxLogWarning("There is no savegame %d, so the game starts from its beginning. %s",
                 static_cast<int>(number), there);
}

} // namespace

void SetPlayerCrashDumpWriter(CrashDumpWriter* writer)
{
    g_crashWriter = writer;
}

bool StartSdlOnDisplay()
{
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        wxLogError("Unable to open SDL: %s", wxString::FromUTF8(SDL_GetError()));
        return false;
    }
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string chosen = named != nullptr ? named : "";
    // The list overrides a variable that is set but empty, which SDL reads as no choice.
    if (chosen.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, ScreenVideoDrivers().c_str(),
                                SDL_HINT_OVERRIDE);
    }
    bool opened = false;
    for (int32_t attempt = 0; attempt < kDisplayTries && !opened; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(kDisplayRetryMs);
        }
        // A failed start takes the video subsystem down again, so the next one starts afresh.
        opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (chosen.empty()) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (opened) {
        return true;
    }
    if (chosen.empty() || SDL_strcasecmp(chosen.c_str(), "x11") == 0) {
        TGraphicsOGL::LogMissingDisplay();
    } else {
        wxLogError("The video driver '%s' that SDL_VIDEODRIVER names could not be started: %s",
                   wxString::FromUTF8(chosen), wxString::FromUTF8(SDL_GetError()));
    }
    return false;
}

TPlayerStart InitPlayer(TWindowSize& windowSize, TWindowSize& gameSize, int argc, char** argv)
{
    // Each step's time is charged to it until the next one begins.
    ResetStartupSteps();
    std::optional<TStartupStepTimer> step;
    step.emplace(TStartupStep::Settings);
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    g_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    // Until the game's log file exists, messages go to standard error only.
    InitStandardErrorLog(TLogLevel::Warning);

    g_exeDir = wxGetCwd() + "/";
    g_userDir = g_exeDir;

    TStartupSettings settings;
    TCommandLineMarks marks;
    TCommandLineResult commandLine;
    if (argc > 1) {
        commandLine = ParseCommandLine(argc, argv, settings, marks);
        if (commandLine.parsed && !commandLine.logFileName.empty()) {
            OpenLogFile(wxFileName(commandLine.logFileName));
        }
    }
    bool settingsRead = false;
    if (settings.gameFileName.empty()) {
        ReadConfigFile(g_userDir, settings, marks);
        settingsRead = true;
    }
    SetLogLevel(ToLogLevel(settings.logLevel));
    SetTableSortingEnabled(true);

    if (!commandLine.parsed && settings.gameFileName.empty()) {
        return TPlayerStart::Refused;
    }

    step.emplace(TStartupStep::GameFile);
    auto* control = new THGameControl();

    TStopwatch stopwatch;
    wxString gameFile = settings.gameFileName;
    wxString passPhrase;
    if (!control->OpenGameFile(gameFile, passPhrase, true)) {
        // The name is game input: it is an argument, never part of the format.
        wxLogError("%s", "Loading game from file '" + settings.gameFileName + "' failed!");
        return TPlayerStart::Failed;
    }
    const int32_t preloadMs = stopwatch.Elapsed();
    stopwatch.Restart();

    TOrvaneObject game;
    control->GetProject()->GetGameObject(game);
    const wxString company = game.GetString(kGameCompanyName);
    const wxString gameName = game.GetString(kGameName);
    if (!gameName.empty()) {
        g_windowTitle = gameName;
        g_userDir = GetUserDirectoryPath(company, gameName);
        CreateDirectoryWithParents(g_userDir);
    }
    if (g_crashWriter != nullptr) {
        g_crashWriter->SetDumpDirectory(g_userDir);
    }
    if (commandLine.logFileName.empty()) {
        OpenLogFile(wxFileName(g_userDir + "messages.log"));
    }
    if (g_logFile != nullptr) {
        g_logChain = new wxLogChain(new wxLogStderr(g_logFile));
        if (g_crashWriter != nullptr) {
            g_crashWriter->SetLogDescriptor(fileno(g_logFile));
        }
    }
    wxLogMessage("Engine Version: %s (Build %d from Build date: %s)", kEngineVersion,
                 kEngineBuildNumber, kEngineBuildDate);
    wxLogMessage("Time needed for preloading game: %ld msec", static_cast<long>(preloadMs));

    step.emplace(TStartupStep::Settings);
    if (!settingsRead || (!company.empty() && !gameName.empty())) {
        ReadConfigFile(g_userDir, settings, marks);
        // The user's file may choose another log level.
        SetLogLevel(ToLogLevel(settings.logLevel));
    }
    if (!PlatformCheckParentalAccess()) {
        wxLogError("User does not have permissions to play this game.");
        return TPlayerStart::Failed;
    }
    if (!PlatformCheckOS()) {
        wxLogError("Player does not run on this operating system. The player runs on Windows 2000 "
                   "and newer Windows versions.");
        return TPlayerStart::Failed;
    }
    if (!settings.fullScreen && commandLine.resolutionGiven &&
        settings.resolutionMode != kResolutionWindowSize) {
        wxLogWarning("The command line parameter 'resolution' can only be used in fullscreen "
                     "mode. Parameter is ignored.");
    }

    step.emplace(TStartupStep::WindowAndRenderer);
    g_graphics = CreateGameRenderer(game, settings);
    step.emplace(TStartupStep::Sound);
    if (TSoundInterface* sound = control->GetSound()) {
        sound->SetVolumes(settings.musicVolume, settings.soundVolume, settings.speechVolume,
                          settings.movieVolume, settings.globalVolume);
        if (settings.noSounds) {
            sound->SetDisabled(true);
        } else {
            // The device opens while the window is made and the game data loads; the loading
            // screen's sound is the first to need it.
            sound->PrepareDevice();
        }
    }
    if (settings.noVideos) {
        control->SetVideosEnabled(false);
    }
    step.emplace(TStartupStep::LuaState);
    SetLuaMemoryLimit(int64_t{settings.scriptMemoryLimitMb} << 20);
    RegisterPlayerCommands(*control->GetProject(), g_userDir);
    step.emplace(TStartupStep::Settings);

    const TPoint resolution = game.GetPoint(kGameResolution);
    if (!IsValidSize(resolution.x, resolution.y)) {
        wxLogError("The game's resolution %d x %d is not valid.", resolution.x, resolution.y);
        return TPlayerStart::Failed;
    }
    gameSize = TWindowSize{resolution.x, resolution.y};
    g_drawOffset = TPoint{0, 0};
    g_drawSize = TSize{gameSize.width, gameSize.height};
    windowSize = settings.resolutionMode == kResolutionWindowSize ? settings.windowSize : gameSize;
    g_holdThreshold = game.GetInt(kGameHoldThreshold);

    if (settings.fullScreen) {
        g_windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.h > 0) {
            const bool wide = static_cast<double>(desktop.w) / desktop.h > 1.5;
            if (settings.resolutionMode == kResolutionDesktop ||
                (settings.resolutionMode == kResolutionAuto && wide)) {
                windowSize = TWindowSize{desktop.w, desktop.h};
            }
        }
    }
    step.emplace(TStartupStep::WindowAndRenderer);
    if (!CreateGameWindow(windowSize, gameSize)) {
        wxLogError("Unable to open screen surface.");
        return TPlayerStart::Failed;
    }
    // A full-screen window has the desktop's size rather than the one asked for.
    SDL_GetWindowSize(g_window, &windowSize.width, &windowSize.height);
    SDL_DisableScreenSaver();
    SDL_ShowCursor(SDL_DISABLE);

    step.emplace(TStartupStep::GameData);
    if (!control->LoadGameData(gameFile, passPhrase, settings.language)) {
        // The loading stops without a message when an end is asked for.
        return IsTerminationRequested() ? TPlayerStart::Ended : TPlayerStart::Failed;
    }
    wxLogMessage("Time needed for loading game: %ld msec", static_cast<long>(stopwatch.Elapsed()));
    control->RegisterOnGame();

    // Each of the steps below may take seconds; an end asked for meanwhile skips the rest.
    control->GetProject()->GetGameObject(game);
    if (settings.intro && !PollTerminationRequest()) {
        control->PlayVideo(game.GetPath(kGameIntroVideo), game.GetBool(kGameIntroFlag), 2);
    }
    // A savegame that cannot be loaded (logged) leaves the game at its start.
    bool restored = false;
    if (settings.savegameNumber >= 0 && !PollTerminationRequest()) {
        TMSavegame slot(false, settings.savegameNumber, -1, -1);
        if (slot.FileExists()) {
            restored = control->LoadSavegame(slot);
        } else {
            WarnStartSavegameMissing(settings.savegameNumber);
        }
    }
    if (!restored && !PollTerminationRequest()) {
        step.emplace(TStartupStep::FirstScene);
        control->ShowStartScene();
        step.emplace(TStartupStep::StartAction);
        control->RunStartAction();
    }
    return PollTerminationRequest() ? TPlayerStart::Ended : TPlayerStart::Running;
}

TGraphicsOGL* CreateGameRenderer(const TOrvaneObject& game, const TStartupSettings& settings)
{
    return new TGraphicsOGL(settings.textureForWideScreen, game.GetBool(kGameNearestScaling),
                            settings.textureCompression, settings.compressionQuality,
                            settings.colourReduction, game.GetInt(kGamePictureBufferKB),
                            game.GetInt(kGamePreloadWorkers),
                            game.GetInt(kGamePreloadWorkerBufferKB), settings.fullScreen);
}

void RequestGameWindowAttributes()
{
    // The renderer draws with the fixed-function pipeline, and its models with shaders of the
    // version it needs.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, TGraphicsOGL::kNeededGLMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, TGraphicsOGL::kNeededGLMinor);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

bool CreateGameWindow(const TWindowSize& windowSize, const TWindowSize& gameSize)
{
    if (!IsValidSize(windowSize.width, windowSize.height)) {
        wxLogError("problem with SDL_SetVideoMode (%d, %d): %s", windowSize.width,
                   windowSize.height, "the window size is not valid");
        return false;
    }
    // A full-screen window covers the desktop whatever size was asked for, and SDL reports the
    // desktop's size for it at once. Only a window manager makes the window that large, though:
    // without one (a kiosk, a bare X session) the window would keep the size asked for. So it is
    // made at the desktop's size, which it has with or without a manager.
    TWindowSize size = windowSize;
    if ((g_windowFlags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && IsValidSize(desktop.w, desktop.h)) {
            size = TWindowSize{desktop.w, desktop.h};
        }
    }
    RequestGameWindowAttributes();
    g_window = SDL_CreateWindow(g_windowTitle.utf8_string().c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, size.width, size.height, g_windowFlags);
    if (g_window == nullptr) {
        wxLogError("problem with SDL_SetVideoMode (%d, %d): %s", size.width, size.height,
                   wxString::FromUTF8(SDL_GetError()));
        // An OpenGL window fails when the display has no OpenGL for it; loading OpenGL alone
        // tells whether that was the reason.
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            wxLogError("The renderer needs OpenGL %d.%d or newer, and the display offers none: %s",
                       TGraphicsOGL::kNeededGLMajor, TGraphicsOGL::kNeededGLMinor,
                       wxString::FromUTF8(SDL_GetError()));
        } else {
            SDL_GL_UnloadLibrary();
        }
        return false;
    }
    g_glContext = SDL_GL_CreateContext(g_window);
    if (g_glContext == nullptr) {
        wxLogError("Could not create the OpenGL context of the window: %s",
                   wxString::FromUTF8(SDL_GetError()));
        ReportOfferedOpenGL();
        return false;
    }
    if (SDL_GL_SetSwapInterval(1) != 0) {
        wxLogMessage("Could not synchronise the frames with the display: %s",
                     wxString::FromUTF8(SDL_GetError()));
    }
    // A window without its icon still plays; the failure is logged.
    SetPlayerWindowIcon(g_window);

    // The picture is fitted into what the window really has.
    TWindowSize drawable = size;
    SDL_GL_GetDrawableSize(g_window, &drawable.width, &drawable.height);
    if (!IsValidSize(drawable.width, drawable.height)) {
        drawable = size;
    }
    TRect letterbox;
    if (g_graphics == nullptr || !g_graphics->Init(drawable.width, drawable.height, gameSize.width,
                                                   gameSize.height, letterbox)) {
        wxLogError("problem with initialization of graphics interface: %s",
                   wxString::FromUTF8(SDL_GetError()));
        if (windowSize.width != gameSize.width || windowSize.height != gameSize.height) {
            wxLogError("Make sure graphics driver is up-to-date. If this does not work disabling "
                       "wide-screen support could help.");
        }
        return false;
    }
    g_drawOffset = TPoint{letterbox.x, letterbox.y};
    g_drawSize = TSize{letterbox.width, letterbox.height};
    // The OpenGL driver and all it loaded are mapped now; in builds with the leak checker they
    // stay mapped, so that what the driver keeps until exit is named in the check at exit.
    KeepLoadedLibrariesMapped();

    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int doubleBuffer = 0;
    int accelerated = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    SDL_GL_GetAttribute(SDL_GL_ACCELERATED_VISUAL, &accelerated);
    wxLogMessage("red, green, blue, alpha, depth size: <%d, %d, %d, %d, %d>, doublebuffer <%d>, "
                 "acclerated <%d>",
                 red, green, blue, alpha, depth, doubleBuffer, accelerated);
    return true;
}

void DestroyGameWindow()
{
    if (g_graphics != nullptr) {
        g_graphics->ClearSpriteCache();
        delete g_graphics;
        g_graphics = nullptr;
    }
    // The renderer's GL objects went while their context was current; now the context and the
    // window go.
    if (g_glContext != nullptr) {
        SDL_GL_DeleteContext(g_glContext);
        g_glContext = nullptr;
    }
    if (g_window != nullptr) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}

void ShutdownPlayer()
{
    TOrvaneGame* project = nullptr;
    if (g_gameControl != nullptr) {
        if (const TSoundInterface* sound = g_gameControl->GetSound()) {
            // Only a settings file the user directory already holds gets them.
            WriteConfigVolumes(g_userDir, sound->GetMusicVolume(), sound->GetSoundVolume(),
                               sound->GetSpeechVolume(), sound->GetMovieVolume(),
                               sound->GetGlobalVolume());
        }
        project = g_gameControl->GetProject();
        delete g_gameControl;
        g_gameControl = nullptr;
    }
    ShutdownScripting();
    ReleaseSchemaGlobals();
    delete project;
    DestroyGameWindow();
    // Nothing may write to the log file once it is closed: neither the crash handler nor the
    // log target.
    if (g_crashWriter != nullptr) {
        g_crashWriter->DetachLogDescriptor();
    }
    if (g_logChain != nullptr) {
        delete g_logChain;
        g_logChain = nullptr;
    }
    CloseLogFile();
    wxUninitialize();
}
