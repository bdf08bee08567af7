/*
 * Keeps the saved classes in an intrusive list that registration objects build as they are
 * constructed, and derives two lookups from it: class id to loader for reading, and dynamic type
 * to class id for writing. Each table is built once, on its first call, so only registrations
 * constructed before the first save or load are ever found.
 */
#include "game/script/serializable_class.h"

#include "game/script/serializer.h"
#include "util/log.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace corvane::tessera {

namespace {

// Filled by static initialisation; constant-initialised, so it is null before the first.
const base_serializable_class* registrations = nullptr;

// Walks the list from the newest registration, so of two with one key the first
// constructed wins.
template <typename Key, typename Value, typename KeyOf, typename ValueOf>
std::unordered_map<Key, Value> build_table(KeyOf key_of, ValueOf value_of) {
    std::unordered_map<Key, Value> table;
    for (const base_serializable_class* c = registrations; c; c = c->next())
        table[key_of(*c)] = value_of(*c);
    return table;
}

const std::unordered_map<std::string, base_serializable_class::load_function>& loaders() {
    // Local static initialisation happens once and is thread-safe under the language rules.
    static const auto table = build_table<std::string, base_serializable_class::load_function>(
        [](const base_serializable_class& c) { return std::string(c.class_id()); },
        [](const base_serializable_class& c) { return c.load(); });
    return table;
}

const std::unordered_map<std::type_index, const char*>& class_ids() {
    static const auto table = build_table<std::type_index, const char*>(
        [](const base_serializable_class& c) { return c.type(); },
        [](const base_serializable_class& c) { return c.class_id(); });
    return table;
}

} // namespace

base_serializable_class::base_serializable_class(const char* class_id, const std::type_info& type,
                                                 load_function load)
    : class_id_(class_id), type_(type), load_(load), next_(registrations) {
    // Prepending makes the list run newest first.
    registrations = this;
}

ptr<object> load_object(deserializer& d) {
    const std::string id = d.read_string();
    const auto found = loaders().find(id);
    if (found == loaders().end()) {
        log_error("Invalid class id: '%s'", id);
        throw deserializer::error("invalid class id");
    }
    // The loader reads the object's own fields from the same stream.
    return found->second(d);
}

void write_class_id(serializer& s, const object* obj) {
    // typeid on the dereferenced polymorphic object gives its most derived class; a null obj makes
    // it throw std::bad_typeid.
    const auto found = class_ids().find(typeid(*obj));
    if (found == class_ids().end())
        throw std::runtime_error(std::string("Attempt to serialize non-serializable object, class '") +
                                 typeid(*obj).name() + "'");
    s.write_string(found->second);
}

} // namespace corvane::tessera
