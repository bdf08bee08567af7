#pragma once

#include "game/script/object.h"
#include "game/script/value.h"

#include <string>

namespace corvane::tessera {

// Predefined interned-string ids that the script core dispatches on.
namespace method_ids {
inline constexpr int append = 49;
inline constexpr int length = 411;
} // namespace method_ids

// A growable sequence shared by reference: every value holding it sees the same items.
class list_object : public object {
public:
    list_object() = default;
    explicit list_object(value_vector items) : items_(std::move(items)) {}
    explicit list_object(deserializer& d);

    const value_vector& items() const { return items_; }
    void append(value v) { items_.push_back(std::move(v)); }
    // Empties the list; a host uses it to break a cycle that would otherwise never be freed.
    void clear() { items_.clear(); }

    void save(serializer& s) const override;
    value call_method(qstring name, const value_vector& args) override;
    value get_item(value index) const override;
    // A list met again while it is being printed (a cycle) prints as "[...]".
    std::string to_string() const override;

private:
    value_vector items_;
};

} // namespace corvane::tessera
