/*
 * Each parser ignores its scanner, consumes no tokens and returns a default-constructed value.
 */
#include "core/polynomial_parsers.h"

namespace corvane {

polynomial parse_polynomial(token_scanner&) {
    return polynomial();
}

polynomial parse_simple_polynomial(token_scanner&) {
    return polynomial();
}

linear_function parse_linear_function(token_scanner&) {
    return linear_function();
}

} // namespace corvane
