/*
 * Indents text line by line, and rounds doubles to long with a range check made here.
 */
#include "util/string_codecs.h"

#include <boost/math/policies/error_handling.hpp>
#include <boost/math/special_functions/round.hpp>

namespace corvane {

std::string indent(const std::string& text, int n) {
    // A negative n indents by nothing. A line feed at the very end gets no blanks after it:
    // indent("a\nb\n", 2) gives "  a\n  b\n".
    const std::string blanks(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
    std::string result = blanks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == '\n' && i + 1 < text.size())
            result += blanks;
    }
    return result;
}

long lround(double x) {
    // boost::math::lround lets 2^63 through its range test; the bound is checked here instead.
    static constexpr double limit = 9223372036854775808.0; // 2^63
    const double r = boost::math::round(x);
    // The accepted range is [-2^63, 2^63): the lower end is included and the upper end excluded.
    if (r >= limit || r < -limit)
        return boost::math::policies::raise_rounding_error("boost::math::lround<%1%>(%1%)", nullptr, x, 0L,
                                                           boost::math::policies::policy<>());
    return static_cast<long>(r);
}

} // namespace corvane
