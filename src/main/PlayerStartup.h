// The player's start-up and shutdown: StartSdlOnDisplay starts SDL on a display; InitPlayer
// reads the command line and the settings files, creates the game control, opens the game file,
// moves the log into the game's user directory, creates the renderer and the window and loads
// the game, and stops early when an end is asked for; ShutdownPlayer takes everything down again
// in its fixed order and copes with what start-up never made. The globals below are the
// start-up's; they live for the whole process. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <wx/filename.h>
#include <wx/string.h>

#include "main/StartupSettings.h"

class CrashDumpWriter;
class TGraphicsOGL;
class TOrvaneObject;

// The start directory (the working directory when start-up began) with "/" appended.
extern wxString g_exeDir;
// The game's user directory (the start directory until the game names itself), ending with "/".
extern wxString g_userDir;
// "Orvane Player" until the game record names the game.
extern wxString g_windowTitle;
// SDL window flags: SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN, plus SDL_WINDOW_FULLSCREEN_DESKTOP.
extern uint32_t g_windowFlags;
// The game window's OpenGL context; null before the window exists.
extern void* g_glContext;

// The crash writer the start-up gives the dump directory and the log's descriptor; the program
// owns it. Null (the default) leaves crash reports alone, as in tests.
void SetPlayerCrashDumpWriter(CrashDumpWriter* writer);

// Starts SDL with its timer and its video on a display. The video driver is the one
// SDL_VIDEODRIVER names (the variable or SDL's hint); without one it is the first of SDL's
// drivers that shows windows on a screen, never the off-screen or dummy one, which would let the
// player run where nobody sees it and fail later for want of a display. A driver that cannot
// connect is asked again a few times within a second: an X server refuses connections for a
// moment while it resets. False, with one error that names the display, when none opened.
bool StartSdlOnDisplay();

// How the start-up ended.
enum class TPlayerStart
{
    // The game runs: the main loop comes next.
    Running,
    // The start-up failed; the reasons are logged.
    Failed,
    // The parser refused the command line (it printed why, with the usage) and no game file was
    // named elsewhere: the player ends with status 1 and nothing more to say.
    Refused,
    // An end was asked for (SIGTERM, SIGINT, the window's close) and the start-up stopped at its
    // next step: the player ends as after a quit.
    Ended
};

// Runs the start-up. From the loading of the game data on (the user's volumes are set by then,
// so the shutdown writes back what it read) it asks whether an end was asked for
// (PollTerminationRequest) as the loading goes on and between the long steps after it (the intro,
// the savegame to start from, the first scene), and stops there. The window size and the game
// size receive what the window and the game picture got.
TPlayerStart InitPlayer(TWindowSize& windowSize, TWindowSize& gameSize, int argc, char** argv);
// The renderer for the game record's picture settings (nearest scaling of the game picture,
// picture buffer, preloader threads and their buffers) and the user's settings (wide-screen
// texture, texture compression and its quality, colour reduction, full screen). Its preloader
// threads start at once. The caller owns it; the start-up keeps it in g_graphics.
TGraphicsOGL* CreateGameRenderer(const TOrvaneObject& game, const TStartupSettings& settings);
// Asks SDL for the game window's OpenGL attributes: a compatibility context of the version the
// renderer needs (TGraphicsOGL::kNeededGLMajor and kNeededGLMinor), 8 bits for red,
// green, blue and alpha, a 16-bit depth buffer, double buffering and an accelerated visual.
void RequestGameWindowAttributes();
// Creates the window with the player's icon and its OpenGL context and initialises the renderer
// for them; the renderer reports where the game picture lies in the window (g_drawOffset,
// g_drawSize). A full-screen window (SDL_WINDOW_FULLSCREEN_DESKTOP in g_windowFlags) is made at
// the desktop's size, whatever size is asked for, so that it has that size with or without a
// window manager. When the driver refuses the context, the version the display offers is logged
// beside the one the renderer needs.
bool CreateGameWindow(const TWindowSize& windowSize, const TWindowSize& gameSize);
// Deletes the renderer in g_graphics (its sprite cache first) while its GL context is current,
// then the context and the window; whatever does not exist is skipped.
void DestroyGameWindow();
// Releases what start-up created: the game control, scripting, the data model's global state,
// the project, the renderer, the window, the log file and the wxWidgets base library.
void ShutdownPlayer();
