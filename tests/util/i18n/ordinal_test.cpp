/*
 * Checks that ordinal prints a number followed by the suffix that the given language, and for some
 * languages the gender, calls for, one case per row.
 */
#include "util/i18n/ordinal.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace corvane {
namespace {

std::string printed(unsigned long n, const char* language, const char* gender) {
    std::ostringstream out;
    // std::hex is set on the stream, yet the cases expect decimal digits, so the printed number
    // ignores the stream's base flag.
    out << std::hex << ordinal(n, qstring(language), qstring(gender));
    return out.str();
}

TEST(Ordinal, PrintsTheNumberWithTheLanguagesSuffix) {
    const struct {
        unsigned long n;
        const char* language;
        const char* gender;
        const char* text;
    } cases[] = {
        {1, "en", "", "1st"},
        {2, "en", "", "2nd"},
        {3, "en", "", "3rd"},
        {4, "en", "", "4th"},
        {11, "en", "", "11th"},
        {12, "en", "", "12th"},
        {19, "en", "", "19th"},
        {21, "en", "f", "21st"},
        {22, "en", "", "22nd"},
        {113, "en", "", "113th"},
        {1, "fr", "f", "1re"},
        {1, "fr", "m", "1er"},
        {1, "fr", "", "1er"},
        {2, "fr", "f", "2e"},
        {3, "nl", "", "3e"},
        {2, "es", "f", "2\xC2\xAA"},
        {2, "pt", "", "2\xC2\xBA"},
        {7, "gl", "f", "7\xC2\xAA"},
        {7, "it", "m", "7\xC2\xBA"},
        {4, "ga", "", "4u\xCC\x81"},
        {5, "sv", "", "5:e"},
        {4, "de", "", "4."},
        {4, "ru", "f", "4."},
        {0, "xx", "", "0."},
        {18446744073709551615ul, "en", "", "18446744073709551615th"},
    };
    // English 11 to 13 take "th" while 21 and 22 take "st" and "nd". French without a gender uses
    // the masculine form. The unknown "xx" falls back to a trailing dot. The largest unsigned long
    // prints in full.
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.n, c.language, c.gender), c.text) << c.n << " " << c.language;
}

} // namespace
} // namespace corvane
