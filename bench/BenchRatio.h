// Runs the registered benchmarks and then prints, for each registered pair, how fast our code is
// against the raw library doing the same work in the same run: raw time / our time, so 1.0 means
// as fast and the goal is a lower bound.
#pragma once

// Both names are benchmark names as Google Benchmark reports them (with their arguments).
void AddBenchmarkRatio(const char* ours, const char* raw, double goal);

int RunBenchmarksWithRatios(int argc, char** argv);
