#pragma once

#include "util/qstring.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sser {

// Interns the strings a decoder reads. A small table answers texts that keep coming back
// (keys above all) without the registry; a text takes a place in it only when seen twice in
// a row at that place, so one-off strings neither push keys out nor cost a stored handle.
class string_cache {
public:
    qstring get(std::string_view text);

private:
    struct slot {
        std::uint64_t hash = 0;
        qstring text;
        // The hash of the last text that missed here, a candidate for the place.
        std::uint64_t candidate = 0;
    };

    qstring intern(std::string_view text);

    std::vector<slot> slots_;
    // Reused for texts handed to the registry.
    std::string buffer_;
};

} // namespace corvane::sser
