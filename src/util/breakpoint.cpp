#include "util/breakpoint.h"

namespace corvane {

void breakpoint() {}

} // namespace corvane
