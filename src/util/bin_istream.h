#pragma once

#include <iosfwd>
#include <string>

namespace corvane {

// A binary input stream read with the load primitives (util/save_load.h); data
// readers report damaged input through fail.
class bin_istream {
public:
    explicit bin_istream(std::istream& in) : in_(in) {}

    std::istream& stream() const { return in_; }

    // Throws parse_error with the stream's current position and the message.
    [[noreturn]] void fail(const std::string& message) const;

private:
    std::istream& in_;
};

} // namespace corvane
