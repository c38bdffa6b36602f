// The start-up's time split into its steps, read by the start-up benchmark. A step timer charges
// the wall time from its construction to its destruction to its step, less the time of the step
// timers made inside it, so the steps' times add up to the time they cover and a step nested in
// another (the models' shaders inside the models, the models inside the characters) is not
// counted twice. Only the thread that last reset the steps is timed (the start-up's); timers on
// other threads count nothing. The timers go on counting after the start-up (a model loaded
// later adds to "models"), so the times are read when the start-up has ended. Microseconds.
#pragma once

#include <cstdint>

enum class TStartupStep
{
    Settings,          // command line, settings files, log file, platform checks
    GameFile,          // opening the game file and reading the game record
    WindowAndRenderer, // renderer, window, OpenGL context, renderer set-up
    Sound,             // the sound object and its volumes
    LuaState,          // the Lua state with the engine's globals and the player's commands
    GameData,          // the game data read behind the loading screen
    GameSetup,         // language, cursors, runtime characters, interfaces, key actions
    Models,            // 3D models imported with their meshes and textures
    Shaders,           // the models' shader programs
    ModelTargets,      // the models' multisampled off-screen targets and their render at load
    Fonts,             // the fonts
    DefinitionScripts, // the game's definition scripts
    FirstScene,        // the start scene shown
    StartAction,       // the start action's first step
    Count
};

// The step's name for tables, as "window and renderer".
const char* GetStartupStepName(TStartupStep step);

// Empties every step and makes the calling thread the one whose timers count.
void ResetStartupSteps();

// Microseconds charged to the step since the last reset.
int64_t GetStartupStepMicroseconds(TStartupStep step);

class TStartupStepTimer
{
public:
    explicit TStartupStepTimer(TStartupStep step);
    ~TStartupStepTimer();
    TStartupStepTimer(const TStartupStepTimer&) = delete;
    TStartupStepTimer& operator=(const TStartupStepTimer&) = delete;

private:
    TStartupStep m_step;
    bool m_counted = false;
    int64_t m_start = 0;
    // Time of the timers made inside this one, which they charge to their own steps.
    int64_t m_inner = 0;
    TStartupStepTimer* m_outer = nullptr;
};
