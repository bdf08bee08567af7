#include "game/script/list_object.h"

#include "game/script/serializable_class.h"
#include "game/script/serializer.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>

namespace corvane::tessera {

namespace {

// The lists being printed right now, innermost last; single-threaded like the counts.
boost::container::small_vector<const list_object*, 8> lists_in_print;

class print_guard {
public:
    explicit print_guard(const list_object* list) { lists_in_print.push_back(list); }
    ~print_guard() { lists_in_print.pop_back(); }
    print_guard(const print_guard&) = delete;
    print_guard& operator=(const print_guard&) = delete;
};

} // namespace

const serializable_class<list_object> list_object_class("list_object");

// The items are appended as they are read: the count is checked against the bytes left,
// but storage is never set aside for it.
list_object::list_object(deserializer& d) : object(d) {
    for (int count = d.read_count(); count > 0; --count) {
        value item;
        d >> item;
        items_.push_back(std::move(item));
    }
}

void list_object::save(serializer& s) const {
    object::save(s);
    s << static_cast<unsigned int>(items_.size());
    for (const value& item : items_)
        s << item;
}

value list_object::call_method(qstring name, const value_vector& args) {
    switch (name.id()) {
    case method_ids::append:
        items_.insert(items_.end(), args.begin(), args.end());
        return value(0);
    case method_ids::length:
        return value(static_cast<int>(items_.size()));
    default:
        return object::call_method(name, args);
    }
}

value list_object::get_item(value index) const {
    return items_.at(static_cast<std::size_t>(static_cast<long long>(index.to_int())));
}

std::string list_object::to_string() const {
    if (std::find(lists_in_print.begin(), lists_in_print.end(), this) != lists_in_print.end())
        return "[...]";
    const print_guard guard(this);
    std::string text = "[";
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i != 0)
            text += ", ";
        text += items_[i].to_string();
    }
    return text + "]";
}

} // namespace corvane::tessera
