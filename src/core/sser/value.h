#pragma once

#include "core/sser/value_box.h"
#include "util/qstring.h"

#include <boost/container/vector.hpp>
#include <boost/unordered_map.hpp>
#include <boost/variant.hpp>

#include <string>
#include <type_traits>
#include <utility>

namespace corvane::sser {

// The null value's alternative.
struct dummy_t {
    friend bool operator==(dummy_t, dummy_t) { return true; }
    friend bool operator<(dummy_t, dummy_t) { return false; }
};

class value;
using array = boost::container::vector<value>;
// Keys are unique and unordered.
using object = boost::unordered_map<qstring, value>;

} // namespace corvane::sser

// Nested containers live in boxes that move without allocating (see value_box).
template <>
class boost::recursive_wrapper<corvane::sser::array> : public corvane::sser::value_box<corvane::sser::array> {
public:
    using value_box::value_box;
    using value_box::operator=;
};

template <>
class boost::recursive_wrapper<corvane::sser::object> : public corvane::sser::value_box<corvane::sser::object> {
public:
    using value_box::value_box;
    using value_box::operator=;
};

// Boost assumes its own boxes allocate when moved; these do not.
template <>
struct boost::is_nothrow_move_constructible<boost::recursive_wrapper<corvane::sser::array>> : boost::true_type {};
template <>
struct boost::is_nothrow_move_constructible<boost::recursive_wrapper<corvane::sser::object>> : boost::true_type {};

namespace corvane::sser {

using value_variant = boost::variant<dummy_t, bool, long, qstring, boost::recursive_wrapper<array>,
                                     boost::recursive_wrapper<object>>;

// A dynamically typed value tree: none, bool, 64-bit integer, string, array or object.
// The alternative's position is the element type it is read from and written to.
class value : public value_variant {
public:
    value() = default;
    value(bool b) : value_variant(b) {}
    value(long v) : value_variant(v) {}
    value(int v) : value_variant(static_cast<long>(v)) {}
    value(const qstring& s) : value_variant(s) {}
    value(qstring&& s) : value_variant(std::move(s)) {}
    value(const char* s) : value_variant(qstring(s)) {}
    value(const std::string& s) : value_variant(qstring(s)) {}
    value(const array& a) : value_variant(a) {}
    value(array&& a) : value_variant(std::move(a)) {}
    value(const object& o) : value_variant(o) {}
    value(object&& o) : value_variant(std::move(o)) {}

    const value_variant& variant() const { return *this; }
    value_variant& variant() { return *this; }

    friend bool operator==(const value& a, const value& b) { return a.variant() == b.variant(); }
    friend bool operator!=(const value& a, const value& b) { return !(a == b); }
};

static_assert(std::is_nothrow_move_constructible_v<value> && std::is_nothrow_move_assignable_v<value>,
              "values move without allocating");

} // namespace corvane::sser
