#pragma once

#include "util/qstring.h"

#include <string_view>
#include <vector>

namespace corvane {

// Interns texts that tend to repeat (keys, keywords, symbols): a small table of recent
// entries answers most of them without a registry lookup.
class recent_qstrings {
public:
    qstring get(std::string_view text);

private:
    std::vector<qstring> slots_;
};

} // namespace corvane
