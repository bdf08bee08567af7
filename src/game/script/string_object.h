#pragma once

#include "game/script/object.h"
#include "game/script/value.h"

#include <string>

namespace corvane::tessera {

// An immutable byte string; no encoding is assumed.
class string_object : public object {
public:
    explicit string_object(const std::string& text) : text_(text) {}
    explicit string_object(std::string&& text) : text_(std::move(text)) {}
    explicit string_object(deserializer& d);

    const std::string& text() const { return text_; }

    void save(serializer& s) const override;
    std::string to_string() const override { return text_; }
    value add(value other) const override;
    // Compares with the other value's text form, so the string "5" equals the number 5.
    bool equals(value other) const override;

private:
    std::string text_;
};

} // namespace corvane::tessera
