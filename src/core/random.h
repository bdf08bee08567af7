#pragma once

namespace corvane {

// A draw from the engine-wide generator, seeded from the start second before main:
// the raw 32 bits for n = 0, else the draw modulo n with n taken as unsigned 32 bits
// (plain remainder, no rejection step). Main thread only.
int rand(int n);

} // namespace corvane
