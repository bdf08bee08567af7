/*
 * Prints an ordinal as its decimal number followed by a suffix chosen by the language's interned
 * id. Feminine forms are used when the gender's id is the feminine one, and a language without its
 * own case gets a full stop, as in "3.".
 */
#include "util/i18n/ordinal.h"

#include "util/i18n/language_id.h"

#include <ostream>
#include <string>

namespace corvane {

namespace {

// Teens take "th" whatever their last digit: 11 and 112 give "th", 22 gives "nd", and 103 gives
// "rd".
const char* english_suffix(std::uint64_t n) {
    if (n % 100 >= 10 && n % 100 <= 19)
        return "th";
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

const char* french_suffix(std::uint64_t n, bool feminine) {
    // Only 1 has a gendered form; 2 and above take "e".
    if (n == 1)
        return feminine ? "re" : "er";
    return "e";
}

// The feminine and masculine ordinal indicators U+00AA and U+00BA in UTF-8.
const char* romance_suffix(bool feminine) {
    return feminine ? "\xC2\xAA" : "\xC2\xBA";
}

const char* suffix(const ordinal& o) {
    using namespace language_id;
    const bool feminine = o.gender.id() == language_id::feminine;
    switch (o.language.id()) {
    case en:
        return english_suffix(o.number);
    case fr:
        return french_suffix(o.number, feminine);
    case nl:
        return "e";
    case es:
    case pt:
    case gl:
    case it:
        return romance_suffix(feminine);
    case ga:
        return "u\xCC\x81"; // "u" and the combining acute accent U+0301
    case sv:
        return ":e";
    default:
        return ".";
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const ordinal& o) {
    return out << std::to_string(o.number) << suffix(o);
}

} // namespace corvane
