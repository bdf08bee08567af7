/*
 * Turns a finished string stream into its bytes, throwing when any write failed.
 */
#include "util/stream_bytes.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace corvane {

std::string stream_bytes(std::ostringstream&& out) {
    // bad is tested first because fail is also true whenever bad is.
    if (out.bad())
        throw std::bad_alloc();
    if (out.fail())
        throw std::length_error("A value did not fit its field");
    return std::move(out).str();
}

} // namespace corvane
