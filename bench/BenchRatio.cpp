/*
 * Runs the benchmarks with a reporter that prints the usual table and also remembers each result
 * by name, then judges the registered goals against those results. Goals must be added before the
 * run, since they are read once after it. A missed goal only shows in the printed text; the return
 * value stays 0.
 */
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
    // The least raw time / our time that counts as met: 0.5 lets our code take twice as long.
    double goal;
};

struct TRateGoal
{
    std::string name;
    double minimum;
};

std::vector<TRatio>& Ratios()
{
    // Built on first use, so a goal can be added even while other statics are still being
    // initialised.
    static std::vector<TRatio> ratios;
    return ratios;
}

std::vector<TRateGoal>& RateGoals()
{
    static std::vector<TRateGoal> goals;
    return goals;
}

// What one benchmark measured: its wall time per iteration and its items per second (0 when it
// counts none).
struct TMeasure
{
    double time = 0.0;
    double itemsPerSecond = 0.0;
};

class TCollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The base class prints the table; without this call the results would only be collected.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions also report aggregates such as the mean and the standard deviation; of
            // those only the median is kept.
            const bool iteration = run.run_type == Run::RT_Iteration && run.iterations > 0;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!iteration && !median) {
                continue;
            }
            TMeasure measure;
            // This is in the benchmark's own time unit, so both sides of a ratio must use the same
            // one: raw 2 ms against our 2000 µs would read as 0.001.
            measure.time = run.GetAdjustedRealTime();
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end()) {
                measure.itemsPerSecond = items->second.value;
            }
            (median ? medians : lastRuns)[run.run_name.str()] = measure;
        }
    }

    // The median of the repetitions when there were several, else the (last) run.
    const TMeasure* Find(const std::string& name) const
    {
        auto median = medians.find(name);
        if (median != medians.end()) {
            return &median->second;
        }
        auto last = lastRuns.find(name);
        return last != lastRuns.end() ? &last->second : nullptr;
    }

    std::map<std::string, TMeasure> lastRuns;
    std::map<std::string, TMeasure> medians;
};

} // namespace

void AddBenchmarkRatio(const char* ours, const char* raw, double goal)
{
    Ratios().push_back({ours, raw, goal});
}

void AddBenchmarkRateGoal(const char* name, double minimumItemsPerSecond)
{
    RateGoals().push_back({name, minimumItemsPerSecond});
}

int RunBenchmarksWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const TRatio& ratio : Ratios()) {
        const TMeasure* ours = reporter.Find(ratio.ours);
        const TMeasure* raw = reporter.Find(ratio.raw);
        // A name is missing when it is misspelt or a filter left the benchmark out. The check on
        // our time also keeps the division below from dividing by zero.
        if (ours == nullptr || raw == nullptr || ours->time <= 0) {
            std::printf("ratio %s / %s: not measured\n", ratio.ours.c_str(), ratio.raw.c_str());
            continue;
        }
        // With raw at 30 µs and ours at 40 µs this gives 0.75, which misses a goal of 0.8.
        const double value = raw->time / ours->time;
        std::printf("ratio %s against %s: %.3f (goal >= %.2f) %s\n", ratio.ours.c_str(),
                    ratio.raw.c_str(), value, ratio.goal, value >= ratio.goal ? "met" : "NOT MET");
    }
    for (const TRateGoal& goal : RateGoals()) {
        const TMeasure* measure = reporter.Find(goal.name);
        if (measure == nullptr || measure->itemsPerSecond <= 0) {
            std::printf("rate %s: not measured\n", goal.name.c_str());
            continue;
        }
        // Rates under a million a second are shown whole, or a goal of 6,000 would read 0.0.
        const bool millions = goal.minimum >= 1e6;
        // A goal of 2,500,000 and a rate of 3,140,000 print as 2.5 million and 3.1 million; the
        // verdict compares the unrounded numbers.
        const double scale = millions ? 1e6 : 1.0;
        std::printf("rate %s: %.*f%s items per second (goal >= %.*f%s) %s\n", goal.name.c_str(),
                    millions ? 1 : 0, measure->itemsPerSecond / scale, millions ? " million" : "",
                    millions ? 1 : 0, goal.minimum / scale, millions ? " million" : "",
                    measure->itemsPerSecond >= goal.minimum ? "met" : "NOT MET");
    }
    return 0;
}
