#pragma once

#include "game/script/object.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace corvane::tessera {

// A script datum: a 32-bit integer, or a counted object reference (then the number is 0).
// There is no null apart from the integer: a null object is the number.
class value {
public:
    value() noexcept = default;
    value(int n) noexcept : number_(n) {}
    value(ptr<object> p) noexcept : object_(std::move(p)) {}
    template <typename T>
    requires(std::is_convertible_v<T*, object*> && !std::is_same_v<T, object>) value(const ptr<T>& p)
    noexcept : object_(p) {}
    // A new string object holding a copy of the text.
    value(const char* s);
    value(const std::string& s);

    bool is_int() const noexcept { return !object_; }
    // The number without a check: 0 for an object.
    std::int32_t number() const noexcept { return number_; }
    const ptr<object>& to_object_ptr() const noexcept { return object_; }

    int to_int() const;
    std::string to_string() const;
    void set_attribute(qstring name, value v) const;

    bool operator==(const value& other) const;

private:
    ptr<object> object_;
    std::int32_t number_ = 0;
};

// The decimal form of a number, the most negative one included.
std::string int_to_string(std::int32_t n);

// Prints the value's text form, so log formats take values with "%s".
std::ostream& operator<<(std::ostream& os, const value& v);

} // namespace corvane::tessera
