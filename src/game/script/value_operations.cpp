/*
 * Implements the script operators on values. Arithmetic needs two numbers and wraps on overflow by
 * computing in unsigned 32 bits; division and modulo round toward negative infinity. Comparisons
 * give 1 or 0, and < and > are 0 unless both sides are numbers. Method calls wrap runtime errors
 * with the target and method name, and argument lists expand a rest value through its length
 * method and subscripts.
 */
#include "game/script/value_operations.h"

#include "game/script/execution_context.h"
#include "game/script/list_object.h"
#include "game/script/scripting_error.h"

#include <boost/format.hpp>

#include <climits>
#include <cstdint>
#include <utility>

namespace corvane::tessera {

namespace {

bool both_numbers(const value& a, const value& b) {
    return a.is_int() && b.is_int();
}

std::int32_t wrap(std::uint32_t n) {
    // Out-of-range conversion to int32 is modular since C++20, so INT_MAX + 1 computed unsigned
    // becomes INT_MIN.
    return static_cast<std::int32_t>(n);
}

void require_numbers(const value& a, const value& b) {
    if (!both_numbers(a, b))
        throw scripting_error();
}

// Two numbers with a divisor other than 0.
std::pair<std::int32_t, std::int32_t> division_operands(const value& a, const value& b) {
    require_numbers(a, b);
    if (b.number() == 0)
        throw scripting_error();
    return {a.number(), b.number()};
}

// The one quotient that does not fit wraps like the other operators.
bool overflows(std::int32_t a, std::int32_t b) {
    return a == INT_MIN && b == -1;
}

value from_bool(bool b) {
    return value(b ? 1 : 0);
}

} // namespace

value add_values(const value& a, const value& b) {
    // Any object on the left decides addition itself, as strings do by concatenating; a number
    // plus an object throws.
    if (!a.is_int())
        return a.to_object_ptr()->add(b);
    if (!b.is_int())
        throw scripting_error();
    return value(wrap(static_cast<std::uint32_t>(a.number()) + static_cast<std::uint32_t>(b.number())));
}

value subtract_values(const value& a, const value& b) {
    require_numbers(a, b);
    return value(wrap(static_cast<std::uint32_t>(a.number()) - static_cast<std::uint32_t>(b.number())));
}

value multiply_values(const value& a, const value& b) {
    require_numbers(a, b);
    return value(wrap(static_cast<std::uint32_t>(a.number()) * static_cast<std::uint32_t>(b.number())));
}

value divide_values(const value& a, const value& b) {
    const auto [x, y] = division_operands(a, b);
    // INT_MIN / -1 would be 2147483648, which int division cannot hold.
    if (overflows(x, y))
        return value(INT_MIN);
    const std::int32_t q = x / y;
    const std::int32_t r = x % y;
    // Example -7 / 2: q is -3 and r is -1, whose sign differs from the divisor's, so -4; -7 / -2
    // stays 3.
    return value(r != 0 && (r < 0) != (y < 0) ? q - 1 : q);
}

value modulo_values(const value& a, const value& b) {
    const auto [x, y] = division_operands(a, b);
    if (overflows(x, y))
        return value(0);
    const std::int32_t r = x % y;
    // Example -7 % 2: r is -1, so -1 + 2 gives 1; 7 % -2 gives 1 - 2, that is -1.
    return value(r != 0 && (r < 0) != (y < 0) ? r + y : r);
}

value less_than(const value& a, const value& b) {
    // Anything but two numbers compares as 0, so two strings are never less.
    return from_bool(both_numbers(a, b) && a.number() < b.number());
}

value greater_than(const value& a, const value& b) {
    return from_bool(both_numbers(a, b) && a.number() > b.number());
}

value equal_to(const value& a, const value& b) {
    return from_bool(a == b);
}

value not_equal_to(const value& a, const value& b) {
    return from_bool(!(a == b));
}

value less_or_equal(const value& a, const value& b) {
    // With an object involved, <= and >= reduce to equality.
    if (both_numbers(a, b))
        return from_bool(a.number() <= b.number());
    return from_bool(a == b);
}

value greater_or_equal(const value& a, const value& b) {
    if (both_numbers(a, b))
        return from_bool(a.number() >= b.number());
    return from_bool(a == b);
}

value subscript(const value& a, const value& index) {
    if (a.is_int())
        throw scripting_error();
    return a.to_object_ptr()->get_item(index);
}

value logical_not(const value& a) {
    return from_bool(!is_true(a));
}

value negate(const value& a) {
    if (!a.is_int())
        throw scripting_error();
    // 0 - INT_MIN wraps back to INT_MIN.
    return value(wrap(0u - static_cast<std::uint32_t>(a.number())));
}

value call_method_on(const value& target, const qstring& name, const value_vector& args) {
    if (target.is_int())
        throw scripting_error();
    try {
        return target.to_object_ptr()->call_method(name, args);
    } catch (const std::runtime_error& e) {
        throw scripting_error(
            (boost::format("%s.%s: %s") % target.to_string() % name.str() % e.what()).str());
    }
}

int length_of(const value& sequence) {
    // Built once and reused by every call.
    static const qstring length(method_ids::length);
    static const value_vector no_arguments;
    return call_method_on(sequence, length, no_arguments).to_int();
}

value_vector evaluate_arguments(ExecutionContext& context, const argument_list& args) {
    value_vector values;
    values.reserve(args.arguments.size());
    // Positional arguments evaluate left to right, before the rest value.
    for (const code_ptr& argument : args.arguments)
        values.push_back(argument->evaluate(context));
    if (args.rest) {
        const value rest = args.rest->evaluate(context);
        // A rest value that is a number throws through call_method_on; items are read with indices
        // 0 to count - 1.
        const int count = length_of(rest);
        for (int i = 0; i < count; ++i)
            values.push_back(subscript(rest, value(i)));
    }
    return values;
}

} // namespace corvane::tessera
