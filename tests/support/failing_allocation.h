#pragma once

#include <cstddef>

namespace corvane::test::failing_allocation {

// A program that links failing_allocation.cpp has its global operator new replaced by one
// that fails on request, as memory running short would: the armed allocation raises
// std::bad_alloc (a nothrow form returns null) and every other one is served as usual.
// Arming is per thread, so the threads a test does not drive allocate undisturbed; an
// armed allocation fails once, then the thread is disarmed.

// The n-th allocation of the calling thread from now on fails (1: the next one).
void fail_nth(std::size_t n);
// The first allocation of the calling thread of at least size bytes fails.
void fail_first_of_at_least(std::size_t size);
// Disarms the calling thread; true when the armed allocation failed.
bool disarm();

} // namespace corvane::test::failing_allocation
