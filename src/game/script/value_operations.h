#pragma once

#include "game/script/argument_list.h"
#include "game/script/value.h"

namespace corvane::tessera {

class ExecutionContext;

using binary_operation = value (*)(const value&, const value&);
using unary_operation = value (*)(const value&);

// The script's operators. Numbers are 32-bit and wrap; division rounds towards minus
// infinity and a remainder takes the divisor's sign. Misuse throws "Scripting error".
value add_values(const value& a, const value& b);
value subtract_values(const value& a, const value& b);
value multiply_values(const value& a, const value& b);
value divide_values(const value& a, const value& b);
value modulo_values(const value& a, const value& b);
value less_than(const value& a, const value& b);
value greater_than(const value& a, const value& b);
value equal_to(const value& a, const value& b);
value not_equal_to(const value& a, const value& b);
value less_or_equal(const value& a, const value& b);
value greater_or_equal(const value& a, const value& b);
value subscript(const value& a, const value& index);
value logical_not(const value& a);
value negate(const value& a);

// Only the number 0 is false.
inline bool is_true(const value& v) {
    return !v.is_int() || v.number() != 0;
}

// A method call on a value; a failing call's runtime_error comes back as
// "<value>.<method>: <what>".
value call_method_on(const value& target, const qstring& name, const value_vector& args);

// The number of items a value's "length" method reports.
int length_of(const value& sequence);

// The values of the arguments in order, then the items of the starred argument.
value_vector evaluate_arguments(ExecutionContext& context, const argument_list& args);

} // namespace corvane::tessera
