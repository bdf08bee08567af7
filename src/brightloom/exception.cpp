/*
 * Every instance gives the same fixed text, with no detail of the failure.
 */
#include "brightloom/exception.h"

namespace corvane::brightloom {

const char* exception::what() const noexcept {
    return "brightloom::exception";
}

} // namespace corvane::brightloom
