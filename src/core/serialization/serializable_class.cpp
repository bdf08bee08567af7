/*
 * Keeps the class registrations and the table of loaders by object code, and reads objects from a
 * stream through them. Each static registration links itself to the front of a list as it is
 * constructed, and each object_loader stores its function in a table of 32 codes. The registry,
 * held by an auto_init_ptr, turns the list into maps by type and by class id. Every lookup here
 * first checks that the registry exists and throws while it does not. load_object reads a code and
 * dispatches to its loader: code 0 builds an object by value through its class id's factory, and
 * code 7 looks up a static object by name.
 */
#include "core/serialization/serializable_class.h"

#include "core/auto_init_ptr.h"
#include "core/serialization/deserializer.h"
#include "core/serialization/serialization_error.h"
#include "core/serialization/serializer.h"

#include <boost/type_index.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace corvane {

namespace {

// Size of the loader table. Codes 0 to 31 are checked both when a loader is stored and when a code
// is read.
constexpr int object_code_count = 32;

// Constant-initialised, so registrations made by static initialisers of other units
// always find them ready.
constinit const base_serializable_class* registered_classes = nullptr;
constinit std::array<object_loader_function, object_code_count> object_loaders{};

} // namespace

// The tables of the registered classes, fixed when the "serializer" service starts.
class serializable_registry {
public:
    serializable_registry() {
        // Newest first, so the oldest registration of a type or id overwrites the rest.
        for (const base_serializable_class* c = registered_classes; c; c = c->next) {
            class_ids_by_type[c->type] = qstring(c->class_id);
            factories_by_class_id[c->class_id] = c->factory;
        }
    }

    std::map<boost::typeindex::stl_type_index, qstring> class_ids_by_type;
    std::map<std::string, object_factory> factories_by_class_id;
};

namespace {

// While this is empty, running_registry throws, so every class id or factory lookup below fails.
auto_init_ptr<serializable_registry> registry("serializer", 2);

const serializable_registry& running_registry() {
    if (!registry)
        BOOST_THROW_EXCEPTION(error("The serializer is not running"));
    return *registry;
}

// These fill codes 0 and 7 during static initialisation. A later object_loader with the same code
// replaces the earlier function.
object_loader by_value(0, &load_object_by_value);
object_loader static_object(7, &load_static_object);

} // namespace

base_serializable_class::base_serializable_class(const char* class_id, boost::typeindex::stl_type_index type,
                                                 object_factory factory)
    : class_id(class_id), type(type), factory(factory), next(registered_classes) {
    // Pushing onto the front makes the list run from the newest registration to the oldest.
    registered_classes = this;
}

object_loader::object_loader(int code, object_loader_function loader) {
    // An out-of-range code throws before the table is touched. A null loader is stored as given
    // and makes that code read as invalid.
    if (code < 0 || code >= object_code_count)
        BOOST_THROW_EXCEPTION(error("Invalid object code"));
    object_loaders[code] = loader;
}

qstring get_class_id(const serializable* object) {
    const serializable_registry& r = running_registry();
    // The key is the dynamic type, so a derived class needs its own registration; registering its
    // base does not cover it.
    const auto found = r.class_ids_by_type.find(boost::typeindex::stl_type_index(typeid(*object)));
    if (found == r.class_ids_by_type.end())
        BOOST_THROW_EXCEPTION(serialization_error("Attempt to serialize non-serializable object, class '" +
                                                  boost::typeindex::type_id_runtime(*object).pretty_name() +
                                                  "'"));
    return found->second;
}

void write_class_id(serializer& out, const serializable* object) {
    out << get_class_id(object);
}

gc_ptr<serializable> load_object(deserializer& in) {
    serialization_detail::decoder& d = in.decoder();
    const std::int64_t code = d.read_int();
    // The code arrives as a 64-bit integer. It must fit in 32 bits, then lie in 0 to 31 and have a
    // loader. For example, 7 runs load_static_object, and 12 fails unless something has registered
    // code 12.
    if (code < std::numeric_limits<std::int32_t>::min() || code > std::numeric_limits<std::int32_t>::max())
        d.fail("Signed integer out of range for type");
    if (code < 0 || code >= object_code_count || !object_loaders[code])
        d.fail("Invalid object code");
    return object_loaders[code](in);
}

gc_ptr<serializable> load_object_by_value(deserializer& in) {
    qstring class_id;
    in >> class_id;
    return load_object_by_value(in, class_id);
}

// Objects nest here, inline or read by value, so this is where their depth is kept.
gc_ptr<serializable> load_object_by_value(deserializer& in, const qstring& class_id) {
    const serializable_registry& r = running_registry();
    // Held until the factory returns, so every object built inside this object's constructor
    // counts one level deeper.
    const deserializer::nesting level(in);
    const auto found = r.factories_by_class_id.find(class_id.str());
    if (found == r.factories_by_class_id.end()) {
        log_error("Invalid class id: '%s'", class_id);
        in.decoder().fail("invalid class id");
    }
    return found->second(in);
}

gc_ptr<serializable> load_static_object(deserializer& in) {
    std::string name;
    in >> name;
    if (const gc_ptr<serializable>* object = in.find_static_object(name))
        return *object;
    log_warning("Static object not found: '%s'", name);
    // A missing name is logged, not failed, and the shared default-constructed gc_ptr from
    // static_default_value is returned.
    return static_default_value<gc_ptr<serializable>>();
}

} // namespace corvane
