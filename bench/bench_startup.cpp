// The player's start-up and its main loop on the demo game (run it on an X server such as Xvfb),
// every side in a fresh process of its own:
// - the player program from its start until the demo's first frame is presented, against a
//   process that loads the demo (TOrvaneGame::LoadGame alone) and then opens a bare SDL window
//   with a GL context and presents one frame, timed from its start to that frame the same way:
//   each side tells the benchmark through a named pipe the moment its frame is presented (the
//   player through the scripted run's report after frame 1);
// - the same processes timed from their start to their end, exit included, and the load alone,
//   which have no goal;
// - one pass of the main loop on the started demo without pacing, reported in microseconds per
//   pass;
// - the paint of the started demo's frames against the same frame's OpenGL calls, recorded once
//   and replayed through plain GL calls, both in one child (BenchGLRecorder), with the 3D
//   model's share of the replay reported beside them and the frame's content printed at the end;
// - the start-up split into its steps: a child starts the player on the demo as the program does,
//   paints the first frame and shuts down, and reports the time of each step; the table after
//   the ratios gives each step's mean and its share of the player's process time (what the child
//   does not see, outside main, is the process's start, library loading and exit); a last line
//   sets the time the start-up goal leaves beyond the load and a bare window beside the models'
//   GL work.
// The raw sides run this program again with a child mode as its first argument.
#include <GL/gl.h>
#include <SDL.h>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchGLRecorder.h"
#include "BenchPlayer.h"
#include "BenchRatio.h"
#include "control/GameControl.h"
#include "data/OrvaneGame.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/GraphicsOGL.h"
#include "main/MainLoop.h"
#include "platform/StartupSteps.h"
#include "storage/ContainerRegistry.h"
#include "storage/FileReference.h"
#include "storage/ProjectFileReader.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {

const std::string kPlayer = BesideProgram(ORPLAYER_PATH);
const std::string kDemo = BesideProgram(DEMO_GAME_DIR) + "/demo.orv";
constexpr const char* kPassPhrase = "T7R4N1K";
constexpr int kLoopWarmUpPasses = 20;
constexpr int kLoopPasses = 500;
// The benchmark test under the sanitizers only checks that the frames run.
constexpr int kSmokeLoopPasses = 10;

// The start-up goal: the player until its first frame at most this many times the load and a bare
// window until theirs.
constexpr double kStartupGoalFactor = 1.5;

// How long a child that has signalled its frame may take to end.
constexpr double kChildEndSeconds = 120.0;

int LoopPasses()
{
    return std::getenv("ORV_BENCH_SMOKE") != nullptr ? kSmokeLoopPasses : kLoopPasses;
}

const std::string& DriverCacheDirectory();

// A directory of its own for every process's home, data, runtime and temporary files.
class TScratchRoot
{
public:
    std::vector<std::string> Environment() const
    {
        std::vector<std::string> environment = m_directories;
        environment.insert(environment.end(), {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                               "MESA_SHADER_CACHE_DIR=" + DriverCacheDirectory()});
        return environment;
    }
    std::string File(const char* name) const { return m_scratch.File(name); }

private:
    TScratchDirectory m_scratch;
    std::vector<std::string> m_directories = MakePlayerDirectories(m_scratch);
};

// The OpenGL driver's shader cache, shared by every process of this program (it would lie in each
// process's own home otherwise): the untimed first run of a benchmark fills it, as a player's
// earlier runs fill the user's, and the timed runs find their shaders there.
const std::string& DriverCacheDirectory()
{
    static const TScratchRoot root;
    static const std::string directory = root.File("tmp");
    return directory;
}

std::string ThisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Runs the program to its end and answers the wall time in seconds; negative on failure.
double TimeProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::string& output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = StartProgram(program, arguments, environment, output);
    if (child <= 0) {
        return -1.0;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1.0;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// Runs the program to its end and answers the wall time in seconds from its start until it wrote
// to the named pipe at the path (which this makes); negative when it failed or never wrote.
double TimeProcessUntilPipe(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, const std::string& pipe)
{
    if (::mkfifo(pipe.c_str(), 0600) != 0) {
        return -1.0;
    }
    // Opened without blocking before the child starts, so that the child's write never waits, and
    // closed on exec: a child holding the pipe's read end started markedly slower.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0) {
        return -1.0;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = StartProgram(program, arguments, environment, "");
    double seconds = -1.0;
    while (child > 0) {
        pollfd poll{reader, POLLIN, 0};
        if (::poll(&poll, 1, 10) > 0 && (poll.revents & POLLIN) != 0) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // Ended without writing.
            break;
        }
    }
    ::close(reader);
    if (seconds < 0.0) {
        return -1.0;
    }
    const int status = WaitForProgram(child, kChildEndSeconds);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// Calls the function with each line of a child's report file. A line holds at most 8 KiB: the
// paint child's lists of calls by entry point are long.
void ForEachReportLine(const std::string& path, const std::function<void(const char*)>& function)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    char line[8192];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        function(line);
    }
    std::fclose(file);
}

// Times processes of the program; with a pipe name, until the process writes to that pipe (made in
// its scratch directory and passed as the last argument, or in the player's scripted run),
// otherwise to its end.
// With meanSeconds, the mean of the timed runs goes there.
void TimeProcesses(benchmark::State& state, const std::string& program,
                   const std::vector<std::string>& arguments, bool autoRun, bool untilPipe,
                   double* meanSeconds = nullptr)
{
    const auto run = [&] {
        TScratchRoot root;
        std::vector<std::string> environment = root.Environment();
        std::vector<std::string> childArguments = arguments;
        const std::string pipe = root.File("tmp/presented");
        if (autoRun) {
            environment.push_back("ORPLAYER_AUTORUN=frames=1" +
                                  (untilPipe ? ";report=" + pipe + "@1" : std::string()));
        } else if (untilPipe) {
            childArguments.push_back(pipe);
        }
        return untilPipe ? TimeProcessUntilPipe(program, childArguments, environment, pipe)
                         : TimeProcess(program, childArguments, environment, "");
    };
    // One untimed run first: the first process of a kind pays for files not yet in the page
    // cache and for the driver's shader cache.
    run();
    double total = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double seconds = run();
        if (seconds < 0.0) {
            state.SkipWithError("the process failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (meanSeconds != nullptr && runs > 0) {
        *meanSeconds = total / static_cast<double>(runs);
    }
}

// The bare side of the start-up goal, for the split's last line.
double g_bareUntilFrameSeconds = 0.0;

void BM_PlayerUntilFirstFrame(benchmark::State& state)
{
    TimeProcesses(state, kPlayer, {"-w", "-nv", kDemo}, true, true);
}

void BM_LoadGameAndBareWindowUntilFrame(benchmark::State& state)
{
    TimeProcesses(state, ThisProgram(), {"--child-load-window", kDemo}, false, true,
                  &g_bareUntilFrameSeconds);
}

void BM_PlayerToFirstFrame(benchmark::State& state)
{
    TimeProcesses(state, kPlayer, {"-w", "-nv", kDemo}, true, false);
}

void BM_LoadGameOnly(benchmark::State& state)
{
    TimeProcesses(state, ThisProgram(), {"--child-load", kDemo}, false, false);
}

void BM_LoadGameAndBareWindow(benchmark::State& state)
{
    TimeProcesses(state, ThisProgram(), {"--child-load-window", kDemo}, false, false);
}

// Runs a child that times frames on the started demo and takes its microseconds per frame.
void TimeFramesInChild(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        TScratchRoot root;
        const std::string output = root.File("frames.txt");
        if (TimeProcess(ThisProgram(), {mode, kDemo}, root.Environment(), output) < 0.0) {
            state.SkipWithError("the process failed");
            return;
        }
        double microseconds = -1.0;
        ForEachReportLine(output, [&microseconds](const char* line) {
            std::sscanf(line, "frame-us %lf", &microseconds);
        });
        if (microseconds <= 0.0) {
            state.SkipWithError("the child reported no frame time");
            return;
        }
        state.SetIterationTime(microseconds * 1e-6);
        state.counters["us_per_frame"] = microseconds;
    }
}

// The start-up's parts as the child reports them: the timed steps, then what the child times
// around them.
enum TStartupPart : size_t
{
    kPartSdl = static_cast<size_t>(TStartupStep::Count),
    kPartUntimed, // inside InitPlayer, between the timed steps
    kPartFirstFrame,
    kPartShutdown,
    kPartOutsideMain,
    kPartCount
};

const char* StartupPartName(size_t part)
{
    switch (part) {
    case kPartSdl:
        return "wxWidgets and SDL start";
    case kPartUntimed:
        return "start-up between steps";
    case kPartFirstFrame:
        return "first frame (loop pass)";
    case kPartShutdown:
        return "shutdown";
    case kPartOutsideMain:
        return "outside main (exec, libraries, exit)";
    default:
        return GetStartupStepName(static_cast<TStartupStep>(part));
    }
}

struct TStartupSplit
{
    std::array<double, kPartCount> microseconds{};
    double processMicroseconds = 0.0;
    int64_t runs = 0;
};

TStartupSplit g_startupSplit;

void BM_StartupSteps(benchmark::State& state)
{
    g_startupSplit = TStartupSplit();
    // One untimed run first, as for the whole start-up.
    {
        TScratchRoot root;
        TimeProcess(ThisProgram(), {"--child-steps", kDemo}, root.Environment(),
                    root.File("tmp/x"));
    }
    for (auto _ : state) {
        TScratchRoot root;
        const std::string output = root.File("steps.txt");
        const double seconds =
            TimeProcess(ThisProgram(), {"--child-steps", kDemo}, root.Environment(), output);
        if (seconds < 0.0) {
            state.SkipWithError("the process failed");
            return;
        }
        std::array<double, kPartCount> parts{};
        double mainMicroseconds = -1.0;
        ForEachReportLine(output, [&parts, &mainMicroseconds](const char* line) {
            size_t part = 0;
            double microseconds = 0.0;
            if (std::sscanf(line, "part-us %zu %lf", &part, &microseconds) == 2 &&
                part < kPartCount) {
                parts[part] = microseconds;
            }
            std::sscanf(line, "main-us %lf", &mainMicroseconds);
        });
        if (mainMicroseconds <= 0.0) {
            state.SkipWithError("the child reported no start-up split");
            return;
        }
        parts[kPartOutsideMain] = std::max(0.0, seconds * 1e6 - mainMicroseconds);
        for (size_t part = 0; part < kPartCount; ++part) {
            g_startupSplit.microseconds[part] += parts[part];
        }
        g_startupSplit.processMicroseconds += seconds * 1e6;
        ++g_startupSplit.runs;
        state.SetIterationTime(seconds);
    }
}

// One table for the runs of BM_StartupSteps: each part's mean and its share of the process.
void PrintStartupSplit()
{
    const TStartupSplit& split = g_startupSplit;
    if (split.runs == 0 || split.processMicroseconds <= 0.0) {
        return;
    }
    std::printf("\nStart-up of the demo to its first frame, mean of %lld runs of the player's "
                "start-up in a process of its own (%.1f ms):\n",
                static_cast<long long>(split.runs), split.processMicroseconds / split.runs / 1000);
    std::printf("  %-40s %9s %7s\n", "step", "ms", "share");
    for (size_t part = 0; part < kPartCount; ++part) {
        std::printf("  %-40s %9.1f %6.1f%%\n", StartupPartName(part),
                    split.microseconds[part] / split.runs / 1000,
                    100.0 * split.microseconds[part] / split.processMicroseconds);
    }
    if (g_bareUntilFrameSeconds <= 0.0) {
        return;
    }
    // What the goal leaves for everything the player does beyond loading the game and presenting
    // a bare window, against the models' GL work as the models define it (three programs, a
    // multisampled 1024 x 1024 target, a render at load): nearly all of it is the driver's time,
    // as the engine's own part of these steps is the model's pose and the calls it issues.
    const auto stepMs = [&](TStartupStep step) {
        return split.microseconds[static_cast<size_t>(step)] / split.runs / 1000;
    };
    std::printf("The start-up goal leaves %.1f ms beyond the load and a bare window (%.1f ms); the "
                "models' shader programs, targets and first renders alone take %.1f ms.\n",
                g_bareUntilFrameSeconds * 1000 * (kStartupGoalFactor - 1.0),
                g_bareUntilFrameSeconds * 1000,
                stepMs(TStartupStep::Shaders) + stepMs(TStartupStep::ModelTargets));
}

void BM_LoopPassOnDemo(benchmark::State& state)
{
    TimeFramesInChild(state, "--child-loop");
}

// The paint child's figures for one run, in microseconds per frame.
struct TPaintRun
{
    double paint = 0.0;
    double replay = 0.0;
    double modelReplay = 0.0;
};

std::vector<TPaintRun> g_paintRuns;
std::string g_frameContent;

// Runs the paint child once: false, with the benchmark skipped, when it fails.
bool RunPaintChild(benchmark::State& state, TPaintRun& run)
{
    TScratchRoot root;
    const std::string output = root.File("paint.txt");
    if (TimeProcess(ThisProgram(), {"--child-paint", kDemo}, root.Environment(), output) < 0.0) {
        state.SkipWithError("the paint child failed");
        return false;
    }
    run = TPaintRun();
    std::string content;
    ForEachReportLine(output, [&run, &content](const char* line) {
        std::sscanf(line, "paint-us %lf", &run.paint);
        std::sscanf(line, "replay-us %lf", &run.replay);
        std::sscanf(line, "model-us %lf", &run.modelReplay);
        if (std::strncmp(line, "frame ", 6) == 0) {
            content += line + 6;
        }
    });
    if (run.paint <= 0.0 || run.replay <= 0.0) {
        state.SkipWithError("the paint child reported no frame times");
        return false;
    }
    if (g_frameContent.empty()) {
        g_frameContent = content;
    }
    return true;
}

void BM_FramePaintOnDemo(benchmark::State& state)
{
    g_paintRuns.clear();
    for (auto _ : state) {
        TPaintRun run;
        if (!RunPaintChild(state, run)) {
            return;
        }
        g_paintRuns.push_back(run);
        state.SetIterationTime(run.paint * 1e-6);
        state.counters["us_per_frame"] = run.paint;
    }
}

// The replay side of the paint children's runs (one child per iteration); runs them itself when
// the paint benchmark did not.
void ReportPaintChildFigure(benchmark::State& state, double TPaintRun::*figure)
{
    size_t next = 0;
    for (auto _ : state) {
        TPaintRun run;
        if (next < g_paintRuns.size()) {
            run = g_paintRuns[next++];
        } else if (!RunPaintChild(state, run)) {
            return;
        }
        if (run.*figure <= 0.0) {
            state.SkipWithError("the paint child reported no time for this part");
            return;
        }
        state.SetIterationTime(run.*figure * 1e-6);
        state.counters["us_per_frame"] = run.*figure;
    }
}

void BM_FramePaintReplayOnDemo(benchmark::State& state)
{
    ReportPaintChildFigure(state, &TPaintRun::replay);
}

void BM_ModelRenderReplayOnDemo(benchmark::State& state)
{
    ReportPaintChildFigure(state, &TPaintRun::modelReplay);
}

void PrintFrameContent()
{
    if (!g_frameContent.empty()) {
        std::printf("\nThe demo's painted frame, as the GL recording saw it:\n%s",
                    g_frameContent.c_str());
    }
}

// The child sides.

// Opens the packed game and loads its project in the player's two passes, without anything
// else.
bool LoadDemo(const std::string& path, TOrvaneGame& project)
{
    const wxFileName file(wxString::FromUTF8(path));
    if (!OpenMainContainer(file, kPassPhrase)) {
        return false;
    }
    wxFileName reference(file);
    reference.SetExt(FormatReferenceExtension(file.GetExt(), eContainerMain, -1,
                                              GetMainContainer().GetEntryCount() - 1));
    // The player makes the game file's directory the working directory, reads the game record
    // in the start-up pass and the rest in the main pass.
    return wxSetWorkingDirectory(file.GetPath()) &&
           project.LoadFile(reference, kPassPhrase, kFileKindProject, eReadStartup, nullptr,
                            nullptr, nullptr) &&
           project.LoadGame(reference, kPassPhrase, eReadMain, false, nullptr, nullptr);
}

// Loads the demo and, with the window, presents one bare frame; with a pipe path, tells the pipe
// once that frame is presented.
int RunLoadChild(const std::string& path, bool window, const char* pipe)
{
    wxInitializer initializer;
    bool loaded = false;
    {
        TOrvaneGame project;
        loaded = LoadDemo(path, project);
    }
    ReleaseSchemaGlobals();
    if (!loaded || !window) {
        return loaded ? 0 : 1;
    }
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    // The same window as the player's.
    RequestGameWindowAttributes();
    SDL_Window* sdlWindow = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = sdlWindow != nullptr ? SDL_GL_CreateContext(sdlWindow) : nullptr;
    if (context == nullptr) {
        return 1;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(sdlWindow);
    if (pipe != nullptr) {
        std::FILE* file = std::fopen(pipe, "w");
        if (file == nullptr || std::fputs("presented\n", file) < 0 || std::fclose(file) != 0) {
            return 1;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
    return 0;
}

// Starts the player on the demo in a window and times loop passes. Prints "frame-us" and the
// microseconds per pass.
int RunLoopChild(const std::string& path)
{
    TWindowSize gameSize;
    if (!StartPlayerInProcess(path, gameSize)) {
        return 1;
    }
    // No pass waits for the display.
    SDL_GL_SetSwapInterval(0);
    TMainLoop loop(*g_gameControl);
    loop.SetGameSize(gameSize.width, gameSize.height);
    loop.SetPacing(false);
    for (int i = 0; i < kLoopWarmUpPasses; ++i) {
        loop.RunPass();
    }
    const int passes = LoopPasses();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) {
        loop.RunPass();
    }
    const double microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        passes;
    std::printf("frame-us %.3f\n", microseconds);
    std::fflush(stdout);
    ShutdownPlayer();
    SDL_Quit();
    return 0;
}

double ThreadMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// The pixels of the frame being painted, before its swap, as RGBA rows from the bottom.
std::vector<uint8_t> ReadFramePixels()
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(g_window, &width, &height);
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) *
                                static_cast<size_t>(std::max(height, 0)) * 4);
    if (!pixels.empty()) {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    return pixels;
}

// Prints what the recorded frame consists of, each line starting with "frame ".
void PrintFrameSummary(const TGLRecorder& recorder, size_t modelBegin, size_t modelEnd)
{
    const TGLRecorder::TSummary summary = recorder.Summarise();
    std::printf(
        "frame   %lld GL calls: %lld immediate-mode primitives (%lld quads), %lld element "
        "draws, %lld array draws, %lld framebuffer blits, %lld texture binds of %lld "
        "textures, %lld state changes, %lld texture uploads, %lld buffer swaps\n",
        static_cast<long long>(summary.calls), static_cast<long long>(summary.immediatePrimitives),
        static_cast<long long>(summary.immediateQuads),
        static_cast<long long>(summary.elementDraws), static_cast<long long>(summary.arrayDraws),
        static_cast<long long>(summary.blits), static_cast<long long>(summary.textureBinds),
        static_cast<long long>(summary.distinctTextures),
        static_cast<long long>(summary.stateChanges), static_cast<long long>(summary.uploads),
        static_cast<long long>(summary.swaps));
    std::printf("frame   the 3D model's off-screen render and resolve: %zu of those calls\n",
                modelEnd - modelBegin);
    std::printf("frame   queries not replayed (the paint's, and this benchmark's read of the "
                "frame): %lld\n",
                static_cast<long long>(summary.skippedQueries));
    const auto printCounts = [](const char* title, const std::map<std::string, int64_t>& counts) {
        std::string line;
        for (const auto& [name, count] : counts) {
            line += " " + name + " " + std::to_string(count);
        }
        std::printf("frame   %s:%s\n", title, line.c_str());
    };
    printCounts("calls by entry point", summary.callsByName);
    printCounts("queries by entry point", summary.queriesByName);
}

// Starts the player on the demo in a window, lets the warm-up passes run, records the GL calls
// of one paint and then, for each frame, runs the game's update untimed and times the paint (the
// frame begun, the game control's paint of scene, interfaces, texts and cursor, the frame ended
// with the buffer swap) and right after it the replay of the recorded paint. glFinish ends both
// sides so that the rasteriser's work counts on each. Last it times the model's off-screen
// render replayed alone. Prints "paint-us", "replay-us" and "model-us" per frame, and the
// recorded frame's content on lines starting with "frame ".
int RunPaintFramesChild(const std::string& path)
{
    TWindowSize gameSize;
    if (!StartPlayerInProcess(path, gameSize)) {
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    // A failure is printed and ends the child with the player shut down.
    const auto fail = [](const std::string& message) {
        std::printf("%s\n", message.c_str());
        std::fflush(stdout);
        ShutdownPlayer();
        SDL_Quit();
        return 1;
    };
    {
        TMainLoop loop(*g_gameControl);
        loop.SetGameSize(gameSize.width, gameSize.height);
        loop.SetPacing(false);
        for (int i = 0; i < kLoopWarmUpPasses; ++i) {
            loop.RunPass();
        }
    }
    // The recorded frame is painted as the loop paints it, after the game's update, and read
    // before its swap as the loop shows it to an observer (the read is a query: not recorded).
    // A frame that uploads a texture page is passed over for the next: pages go to GL about
    // once in hundreds of frames, and the replay would upload again in every frame.
    constexpr int kRecordingAttempts = 10;
    TGLRecorder recorder;
    std::vector<uint8_t> painted;
    for (int attempt = 0; attempt < kRecordingAttempts; ++attempt) {
        g_gameControl->UpdateFrame();
        if (!recorder.Start()) {
            return fail("The GL recording could not start.");
        }
        g_graphics->BeginFrame();
        g_gameControl->PaintFrame(false);
        painted = ReadFramePixels();
        g_graphics->EndFrame();
        recorder.Stop();
        glFinish();
        if (recorder.Summarise().uploads == 0) {
            break;
        }
    }
    if (!recorder.IsReplayable()) {
        return fail("The recorded frame cannot be replayed: " + recorder.GetProblem() + ".");
    }
    // The replay must draw the very same picture before its swap.
    const size_t calls = recorder.GetCallCount();
    if (calls == 0 || std::strcmp(recorder.GetCallName(calls - 1), "SDL_GL_SwapWindow") != 0) {
        return fail("The recorded frame does not end with the buffer swap.");
    }
    recorder.Replay(0, calls - 1);
    const std::vector<uint8_t> replayed = ReadFramePixels();
    recorder.Replay(calls - 1, calls);
    glFinish();
    size_t differing = 0;
    for (size_t i = 0; i + 3 < painted.size() && painted.size() == replayed.size(); i += 4) {
        differing += std::memcmp(&painted[i], &replayed[i], 4) != 0 ? 1 : 0;
    }
    if (painted.empty() || painted.size() != replayed.size() || differing != 0) {
        return fail("The replayed frame differs from the painted one in " +
                    std::to_string(differing) + " pixels.");
    }
    std::printf("frame   the replay draws the same %zu pixels as the paint\n", painted.size() / 4);
    size_t modelBegin = 0;
    size_t modelEnd = 0;
    if (!recorder.FindModelRender(modelBegin, modelEnd)) {
        modelBegin = modelEnd = 0;
    }
    PrintFrameSummary(recorder, modelBegin, modelEnd);

    using TClock = std::chrono::steady_clock;
    TClock::duration paint{};
    TClock::duration replay{};
    // The main thread's own processor time beside the wall time: the engine's work and the GL
    // driver's front end, without the rasteriser's threads.
    double paintThreadMicroseconds = 0.0;
    double replayThreadMicroseconds = 0.0;
    const int frames = LoopPasses();
    const auto* renderer = dynamic_cast<const TGraphicsOGL*>(g_graphics);
    const int64_t uploadsBefore = renderer != nullptr ? renderer->GetPageUploadCount() : 0;
    for (int i = 0; i < frames; ++i) {
        g_gameControl->UpdateFrame();
        const double threadStart = ThreadMicroseconds();
        const auto start = TClock::now();
        g_gameControl->PaintFrame(true);
        glFinish();
        const auto paintEnd = TClock::now();
        const double threadPainted = ThreadMicroseconds();
        recorder.Replay();
        glFinish();
        replay += TClock::now() - paintEnd;
        paint += paintEnd - start;
        paintThreadMicroseconds += threadPainted - threadStart;
        replayThreadMicroseconds += ThreadMicroseconds() - threadPainted;
    }
    std::printf("frame   main thread's processor time per frame: paint %.0f us, replay %.0f us\n",
                paintThreadMicroseconds / frames, replayThreadMicroseconds / frames);
    if (renderer != nullptr) {
        std::printf("frame   texture pages uploaded by the %d timed paints: %lld\n", frames,
                    static_cast<long long>(renderer->GetPageUploadCount() - uploadsBefore));
    }
    // A later frame for comparison: the recorded one should be like the others.
    TGLRecorder later;
    g_gameControl->UpdateFrame();
    if (later.Start()) {
        g_gameControl->PaintFrame(true);
        later.Stop();
        std::printf("frame   a frame %d frames later: %zu GL calls\n", frames + 1,
                    later.GetCallCount());
    }
    // The model alone last: its calls leave its own framebuffer bound.
    TClock::duration model{};
    if (modelEnd > modelBegin) {
        for (int i = 0; i < frames; ++i) {
            const auto start = TClock::now();
            recorder.Replay(modelBegin, modelEnd);
            glFinish();
            model += TClock::now() - start;
        }
    }
    const auto perFrame = [frames](TClock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / frames;
    };
    std::printf("paint-us %.3f\nreplay-us %.3f\nmodel-us %.3f\n", perFrame(paint), perFrame(replay),
                perFrame(model));
    std::fflush(stdout);
    ShutdownPlayer();
    SDL_Quit();
    return 0;
}

// Starts the player on the demo as the program does, paints the first frame and shuts down;
// prints each step's microseconds ("part-us" with the part's number) and the whole time in main
// ("main-us").
int RunStepsChild(const std::string& path)
{
    const auto mainStart = std::chrono::steady_clock::now();
    auto last = mainStart;
    std::array<double, kPartCount> parts{};
    const auto lap = [&last] {
        const auto now = std::chrono::steady_clock::now();
        const double microseconds = std::chrono::duration<double, std::micro>(now - last).count();
        last = now;
        return microseconds;
    };
    wxInitialize();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    parts[kPartSdl] = lap();
    TWindowSize gameSize;
    if (!StartPlayerInWindow(path, gameSize)) {
        return 1;
    }
    double stepsMicroseconds = 0.0;
    for (size_t step = 0; step < static_cast<size_t>(TStartupStep::Count); ++step) {
        parts[step] =
            static_cast<double>(GetStartupStepMicroseconds(static_cast<TStartupStep>(step)));
        stepsMicroseconds += parts[step];
    }
    parts[kPartUntimed] = std::max(0.0, lap() - stepsMicroseconds);
    {
        TMainLoop loop(*g_gameControl);
        loop.SetGameSize(gameSize.width, gameSize.height);
        loop.RunPass();
    }
    parts[kPartFirstFrame] = lap();
    ShutdownPlayer();
    SDL_Quit();
    parts[kPartShutdown] = lap();
    for (size_t part = 0; part < kPartOutsideMain; ++part) {
        std::printf("part-us %zu %.1f\n", part, parts[part]);
    }
    std::printf("main-us %.1f\n",
                std::chrono::duration<double, std::micro>(last - mainStart).count());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child-load-window") {
        return RunLoadChild(argv[2], true, argv[3]);
    }
    if (argc == 3) {
        const std::string mode = argv[1];
        if (mode == "--child-load" || mode == "--child-load-window") {
            return RunLoadChild(argv[2], mode == "--child-load-window", nullptr);
        }
        if (mode == "--child-steps") {
            return RunStepsChild(argv[2]);
        }
        if (mode == "--child-loop") {
            return RunLoopChild(argv[2]);
        }
        if (mode == "--child-paint") {
            return RunPaintFramesChild(argv[2]);
        }
    }
    // Each iteration starts the player or a child of its own; the test run only checks that every
    // benchmark runs, once (ORV_BENCH_SMOKE).
    const int iterations = std::getenv("ORV_BENCH_SMOKE") != nullptr ? 1 : 5;
    const auto add = [iterations](const char* name, void (*function)(benchmark::State&),
                                  benchmark::TimeUnit unit) {
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Iterations(iterations)
            ->Unit(unit);
        return std::string(name) + "/iterations:" + std::to_string(iterations) + "/manual_time";
    };
    const std::string untilFirstFrame =
        add("BM_PlayerUntilFirstFrame", BM_PlayerUntilFirstFrame, benchmark::kMillisecond);
    const std::string bareUntilFrame =
        add("BM_LoadGameAndBareWindowUntilFrame", BM_LoadGameAndBareWindowUntilFrame,
            benchmark::kMillisecond);
    const std::string toFirstFrame =
        add("BM_PlayerToFirstFrame", BM_PlayerToFirstFrame, benchmark::kMillisecond);
    const std::string loadOnly = add("BM_LoadGameOnly", BM_LoadGameOnly, benchmark::kMillisecond);
    const std::string bareWindow =
        add("BM_LoadGameAndBareWindow", BM_LoadGameAndBareWindow, benchmark::kMillisecond);
    add("BM_StartupSteps", BM_StartupSteps, benchmark::kMillisecond);
    add("BM_LoopPassOnDemo", BM_LoopPassOnDemo, benchmark::kMicrosecond);
    const std::string paint =
        add("BM_FramePaintOnDemo", BM_FramePaintOnDemo, benchmark::kMicrosecond);
    const std::string replay =
        add("BM_FramePaintReplayOnDemo", BM_FramePaintReplayOnDemo, benchmark::kMicrosecond);
    add("BM_ModelRenderReplayOnDemo", BM_ModelRenderReplayOnDemo, benchmark::kMicrosecond);
    // Goal: from the process's start until its first frame is presented, the player on the demo
    // costs at most 1.5 times a process that loads the demo and presents a bare window's frame.
    AddBenchmarkRatio(untilFirstFrame.c_str(), bareUntilFrame.c_str(), 1.0 / kStartupGoalFactor);
    // Report: the same two processes from start to end, the player's shutdown and both exits
    // included, which the first frame does not wait for.
    AddBenchmarkRatio(toFirstFrame.c_str(), bareWindow.c_str(), 0.0);
    // Report: the player's process against one that only loads the demo.
    AddBenchmarkRatio(toFirstFrame.c_str(), loadOnly.c_str(), 0.0);
    // Goal: the paint of the demo's frames (begin, scene, interfaces, texts, cursor, swap, then
    // glFinish) costs at most 1.2 times the same frame's recorded GL calls replayed through
    // plain GL calls with the same swap and glFinish, in the same child.
    AddBenchmarkRatio(paint.c_str(), replay.c_str(), 1.0 / 1.2);
    const int result = RunBenchmarksWithRatios(argc, argv);
    PrintStartupSplit();
    PrintFrameContent();
    return result;
}
