#pragma once

namespace corvane {

// Initialises libsodium once per process; call before any libsodium use.
// Throws error when the library cannot be initialised.
void init_sodium();

} // namespace corvane
