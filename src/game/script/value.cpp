/*
 * Implements value's conversions and equality; numbers print through int_to_string, objects
 * through their own to_string.
 */
#include "game/script/value.h"

#include "game/script/scripting_error.h"
#include "game/script/string_object.h"

#include <ostream>

namespace corvane::tessera {

value::value(const char* s) : object_(new string_object(s)) {}

value::value(const std::string& s) : object_(new string_object(s)) {}

int value::to_int() const {
    // Any object throws, even a string holding digits.
    if (object_)
        throw scripting_error("object not convertible to int");
    return number_;
}

std::string value::to_string() const {
    return object_ ? object_->to_string() : int_to_string(number_);
}

void value::set_attribute(qstring name, value v) const {
    if (!object_)
        throw scripting_error("Cannot set attribute of number");
    object_->set_attribute(name, std::move(v));
}

bool value::operator==(const value& other) const {
    // Covers two equal numbers and two references to one object, whose numbers are both 0.
    if (object_ == other.object_ && number_ == other.number_)
        return true;
    // A number matching nothing above is unequal; an object decides through its equals.
    if (!object_)
        return false;
    return object_->equals(other);
}

std::ostream& operator<<(std::ostream& os, const value& v) {
    return os << v.to_string();
}

std::string int_to_string(std::int32_t n) {
    char digits[12];
    char* p = digits + sizeof digits;
    // Unsigned negation keeps the most negative number in range: -2147483648 gives magnitude
    // 2147483648.
    std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        *--p = '-';
    return std::string(p, digits + sizeof digits);
}

} // namespace corvane::tessera
