#pragma once

#include "core/linear_function.h"
#include "core/polynomial.h"

namespace corvane {

class token_scanner;

// These formats have no grammar: each parser returns its empty value and reads nothing.
polynomial parse_polynomial(token_scanner& scanner);
polynomial parse_simple_polynomial(token_scanner& scanner);
linear_function parse_linear_function(token_scanner& scanner);

} // namespace corvane
