#pragma once

#include "core/serialization/serializable.h"
#include "util/qstring.h"

#include <boost/type_index/stl_type_index.hpp>

namespace corvane {

using object_factory = gc_ptr<serializable> (*)(deserializer&);

// One registration of a serializable class: its class id, its type and the factory that
// builds an object of it from a stream. Registrations are static objects; the registry,
// built when the "serializer" service starts, takes in those made before then, and
// where several share a type or a class id the one constructed first wins.
class base_serializable_class {
public:
    // class_id is not copied and must outlive the registry.
    base_serializable_class(const char* class_id, boost::typeindex::stl_type_index type,
                            object_factory factory);
    base_serializable_class(const base_serializable_class&) = delete;
    base_serializable_class& operator=(const base_serializable_class&) = delete;

private:
    friend class serializable_registry;

    const char* class_id;
    boost::typeindex::stl_type_index type;
    object_factory factory;
    const base_serializable_class* next;
};

// Registers T, built from a stream by its constructor that takes a deserializer.
template <typename T> class serializable_class : public base_serializable_class {
public:
    explicit serializable_class(const char* class_id)
        : base_serializable_class(class_id, boost::typeindex::stl_type_index::type_id<T>(), &load) {}

private:
    static gc_ptr<serializable> load(deserializer& in) { return make_managed<T>(in); }
};

// A reader of an object behind a small numeric code; codes 0 to 31.
using object_loader_function = gc_ptr<serializable> (*)(deserializer&);

// Stores a loader at a code (0 to 31, else error).
class object_loader {
public:
    object_loader(int code, object_loader_function loader);
};

// The class id of the object's dynamic type; serialization_error when it has none.
// The registry must be running (else error), as for the loaders below.
qstring get_class_id(const serializable* object);
void write_class_id(serializer& out, const serializable* object);

// Reads an object code and runs its loader.
gc_ptr<serializable> load_object(deserializer& in);
// Reads a class id and builds an object of that class from the stream.
gc_ptr<serializable> load_object_by_value(deserializer& in);
gc_ptr<serializable> load_object_by_value(deserializer& in, const qstring& class_id);
// Reads a name and returns the stream's static object of that name, or null.
gc_ptr<serializable> load_static_object(deserializer& in);

template <typename T> T& static_default_value() {
    static T value;
    return value;
}

} // namespace corvane
