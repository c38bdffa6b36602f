#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct TRatio
{
    std::string ours;
    std::string raw;
    double goal;
};

std::vector<TRatio>& Ratios()
{
    static std::vector<TRatio> ratios;
    return ratios;
}

class TCollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    std::map<std::string, double> times;
};

} // namespace

void AddBenchmarkRatio(const char* ours, const char* raw, double goal)
{
    Ratios().push_back({ours, raw, goal});
}

int RunBenchmarksWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const TRatio& ratio : Ratios()) {
        auto ours = reporter.times.find(ratio.ours);
        auto raw = reporter.times.find(ratio.raw);
        if (ours == reporter.times.end() || raw == reporter.times.end() || ours->second <= 0) {
            std::printf("ratio %s / %s: not measured\n", ratio.ours.c_str(), ratio.raw.c_str());
            continue;
        }
        const double value = raw->second / ours->second;
        std::printf("ratio %s against %s: %.3f (goal >= %.2f) %s\n", ratio.ours.c_str(),
                    ratio.raw.c_str(), value, ratio.goal, value >= ratio.goal ? "met" : "NOT MET");
    }
    return 0;
}
