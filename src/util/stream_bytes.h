#pragma once

#include <sstream>
#include <string>

namespace corvane {

// The bytes written to a string stream, for callers that write them out as a file. A string
// stream whose buffer cannot grow swallows the failed allocation and keeps what fitted, and
// one refused a value (a length too big for its field) takes nothing more: so a stream that
// failed raises std::bad_alloc, or std::length_error, instead of handing back a cut text.
std::string stream_bytes(std::ostringstream&& out);

} // namespace corvane
