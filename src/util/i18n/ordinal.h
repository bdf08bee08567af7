#pragma once

#include "util/qstring.h"

#include <cstdint>
#include <iosfwd>
#include <utility>

namespace corvane {

// An ordinal number to be printed by the rules of a language; the gender "f" is
// feminine, anything else masculine.
class ordinal {
public:
    ordinal(unsigned long n, qstring lang, qstring g)
        : number(n), language(std::move(lang)), gender(std::move(g)) {}

    std::uint64_t number;
    qstring language;
    qstring gender;
};

std::ostream& operator<<(std::ostream& out, const ordinal& o);

} // namespace corvane
