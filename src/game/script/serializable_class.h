#pragma once

#include "game/script/deserializer.h"
#include "game/script/object.h"
#include "game/script/ptr.h"

#include <new>
#include <typeindex>
#include <typeinfo>

namespace corvane::tessera {

class serializer;

// One saved class: the class id that stands for it in save streams, its dynamic type and
// the function that loads an object of it. Registrations are static objects linked into
// one list before main; the lookup tables are built from the list on first use.
class base_serializable_class {
public:
    using load_function = ptr<object> (*)(deserializer&);

    base_serializable_class(const char* class_id, const std::type_info& type, load_function load);
    base_serializable_class(const base_serializable_class&) = delete;
    base_serializable_class& operator=(const base_serializable_class&) = delete;

    const char* class_id() const { return class_id_; }
    std::type_index type() const { return type_; }
    load_function load() const { return load_; }
    const base_serializable_class* next() const { return next_; }

private:
    const char* class_id_;
    std::type_index type_;
    load_function load_;
    const base_serializable_class* next_;
};

// Registers class T, loaded through its constructor T(deserializer&).
template <typename T> class serializable_class : public base_serializable_class {
public:
    explicit serializable_class(const char* class_id) : base_serializable_class(class_id, typeid(T), &load) {}

    static ptr<object> load(deserializer& d) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return d.build_object(sizeof(T), [](void* storage, deserializer& in) -> object* { return new (storage) T(in); });
    }
};

// Reads a class id and loads an object of that class. An unknown id is logged and throws
// deserializer::error "invalid class id".
ptr<object> load_object(deserializer& d);

// Writes the class id of the object's dynamic class; an unregistered class throws.
void write_class_id(serializer& s, const object* obj);

} // namespace corvane::tessera
