#pragma once

namespace corvane {

// Does nothing: a fixed place to stop in a debugger.
void breakpoint();

} // namespace corvane
