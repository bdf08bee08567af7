#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// The iteration and repetition counts of benchmarks that fix theirs, or one of each when
// CORVANE_BENCH_ONCE is set: the test command runs the programs so, only to see each of
// them run and exit cleanly.
inline bool bench_once() {
    static const bool once = std::getenv("CORVANE_BENCH_ONCE") != nullptr;
    return once;
}

inline benchmark::IterationCount fixed_iterations(benchmark::IterationCount count) {
    return bench_once() ? 1 : count;
}

inline int fixed_repetitions(int count) {
    return bench_once() ? 1 : count;
}
