// A frame's log flush while a library thread writes 10,000 lines a second to SFML's error
// stream, with the player's log targets (the log file's chained in front of standard error's,
// both going to temporary files here). Each frame flushes the log as the game control's frame
// does (wxLog::FlushActive) and is timed alone; frames start 1/60 s apart. The lines are either
// SFML's six for a failed OpenAL call, repeated, or all distinct. Our side passes them through
// the bounded library log (PrepareSoundLibrary); the raw side logs each line from the thread with
// wxLogWarning, into wxWidgets' own buffer of other threads' messages. The longest frame of our
// side is held against 50 ms.
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "media/SoundLibrary.h"
#include "platform/Log.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kLinesPerMillisecond = 10;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);
constexpr int kFrames = 120;
// The lines of the frames' two seconds. The thread writes no more: on a busy machine a side whose
// flush cannot keep up with the lines would otherwise chase a growing buffer without end.
constexpr uint64_t kLineBudget = uint64_t{kLinesPerMillisecond} * 2000;
constexpr double kLongestFrameGoalMs = 50.0;

double g_longestFrameMs = 0.0;

enum TLines
{
    eFailedCall = 0,
    eDistinct = 1
};

// The six lines SFML writes for a failed OpenAL call, or one line of its own for each number.
std::string MakeLines(TLines kind, uint64_t number)
{
    if (kind == eFailedCall) {
        return "An internal OpenAL call failed in SoundSource.cpp(196).\nExpression:\n"
               "   alGetSourcei(m_source, AL_SOURCE_STATE, &status)\nError description:\n"
               "   AL_INVALID_OPERATION\n"
               "   The specified operation is not allowed in the current state.\n";
    }
    return "Buffer " + std::to_string(number) + " could not be queued\n";
}

// Standard error and the log file go to temporary files while it lives, as the player's targets
// would write them.
class TPlayerLogFiles
{
public:
    TPlayerLogFiles()
        : m_standardError(::dup(STDERR_FILENO)), m_errorFile(std::tmpfile()),
          m_logFile(std::tmpfile())
    {
        std::fflush(stderr);
        ::dup2(fileno(m_errorFile), STDERR_FILENO);
        InitStandardErrorLog(TLogLevel::Warning);
        m_chain = new wxLogChain(new wxLogStderr(m_logFile));
    }
    ~TPlayerLogFiles()
    {
        delete m_chain;
        std::fflush(stderr);
        ::dup2(m_standardError, STDERR_FILENO);
        ::close(m_standardError);
        std::fclose(m_errorFile);
        std::fclose(m_logFile);
    }
    TPlayerLogFiles(const TPlayerLogFiles&) = delete;
    TPlayerLogFiles& operator=(const TPlayerLogFiles&) = delete;

private:
    int m_standardError;
    std::FILE* m_errorFile;
    std::FILE* m_logFile;
    wxLogChain* m_chain = nullptr;
};

// Runs the frames while a thread writes the lines through the writer; the longest frame goes
// into the state's counters.
template <typename TWriter> double RunFrames(benchmark::State& state, TWriter write)
{
    const TPlayerLogFiles files;
    const TLines kind = static_cast<TLines>(state.range(0));
    std::atomic<bool> stop{false};
    std::thread library([&] {
        uint64_t number = 0;
        uint64_t written = 0;
        auto next = TClock::now();
        while (!stop.load() && written < kLineBudget) {
            for (int i = 0; i < kLinesPerMillisecond;) {
                const std::string lines = MakeLines(kind, number++);
                write(lines);
                const auto count = static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
                i += count;
                written += static_cast<uint64_t>(count);
            }
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });
    double longest = 0.0;
    auto frameStart = TClock::now();
    for (auto _ : state) {
        frameStart += kFramePeriod;
        std::this_thread::sleep_until(frameStart);
        const auto start = TClock::now();
        wxLog::FlushActive();
        const std::chrono::duration<double> taken = TClock::now() - start;
        state.SetIterationTime(taken.count());
        longest = std::max(longest, taken.count());
    }
    stop.store(true);
    library.join();
    wxLog::FlushActive();
    state.counters["longest_frame_ms"] = longest * 1000.0;
    return longest * 1000.0;
}

void BM_FrameWhileAudioLibraryLogs(benchmark::State& state)
{
    const double longest =
        RunFrames(state, [](const std::string& lines) { sf::err() << lines << std::flush; });
    g_longestFrameMs = std::max(g_longestFrameMs, longest);
}

void BM_FrameWhileThreadLogsThroughWx(benchmark::State& state)
{
    RunFrames(state, [](const std::string& lines) {
        size_t from = 0;
        for (size_t end = lines.find('\n'); end != std::string::npos;
             from = end + 1, end = lines.find('\n', from)) {
            wxLogWarning("%s",
                         "Audio library: " + wxString::FromUTF8(lines.substr(from, end - from)));
        }
    });
}

// Two seconds of frames each (kFrames of kFramePeriod).
BENCHMARK(BM_FrameWhileAudioLibraryLogs)
    ->Arg(eFailedCall)
    ->Arg(eDistinct)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhileThreadLogsThroughWx)
    ->Arg(eFailedCall)
    ->Arg(eDistinct)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    PrepareSoundLibrary();
    // The repeated lines are folded into six per frame; distinct ones cost what wxWidgets' own
    // buffer costs, give or take.
    AddBenchmarkRatio("BM_FrameWhileAudioLibraryLogs/0/iterations:120/manual_time",
                      "BM_FrameWhileThreadLogsThroughWx/0/iterations:120/manual_time", 2.0);
    AddBenchmarkRatio("BM_FrameWhileAudioLibraryLogs/1/iterations:120/manual_time",
                      "BM_FrameWhileThreadLogsThroughWx/1/iterations:120/manual_time", 1.0 / 1.5);
    const int result = RunBenchmarksWithRatios(argc, argv);
    std::printf("Longest frame while the audio library logs 10,000 lines a second: %.2f ms "
                "(goal: under %.0f ms) %s\n",
                g_longestFrameMs, kLongestFrameGoalMs,
                g_longestFrameMs < kLongestFrameGoalMs ? "met" : "NOT MET");
    return result;
}
