#pragma once

#include <cstddef>

namespace corvane::test::allocation_seam {

// A program that links allocation_seam.cpp has its global operator new replaced by one that
// counts allocations and fails them on request, as memory running short would: the armed
// allocation raises std::bad_alloc (a nothrow form returns null) and every other one is
// served from malloc. Counting and arming are per thread, so the threads a test does not
// drive allocate undisturbed; an armed allocation fails once, then the thread is disarmed.

// The n-th allocation of the calling thread from now on fails (1: the next one).
void fail_nth(std::size_t n);
// The first allocation of the calling thread of at least size bytes fails.
void fail_first_of_at_least(std::size_t size);
// Disarms the calling thread; true when the armed allocation failed.
bool disarm();

// Counts the calling thread's allocations from now on, from 0.
void start_counting();
// Stops counting: the allocations counted.
long stop_counting();

// The allocations the calling thread makes while f runs.
template <typename F> long allocations_of(F f) {
    start_counting();
    f();
    return stop_counting();
}

} // namespace corvane::test::allocation_seam
