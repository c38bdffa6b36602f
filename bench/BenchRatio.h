// Runs the registered benchmarks and then prints, for each registered pair, how fast our code is
// against the raw library doing the same work in the same run: raw time / our time, so 1.0 means
// as fast and the goal is a lower bound. With --benchmark_repetitions the medians are compared.
#pragma once

// Both names are benchmark names as Google Benchmark reports them (with their arguments).
void AddBenchmarkRatio(const char* ours, const char* raw, double goal);

// A goal on a benchmark's own rate: its items per second (SetItemsProcessed) must reach the
// bound. Printed after the ratios with the same "met" / "NOT MET" verdict.
void AddBenchmarkRateGoal(const char* name, double minimumItemsPerSecond);

int RunBenchmarksWithRatios(int argc, char** argv);
