/*
 * Supplies the default behaviour of script objects: calling a method, setting an attribute,
 * indexing and addition each throw a scripting_error unless a subclass overrides them, equality is
 * false, and to_string names the dynamic class. The loading constructor registers the object with
 * the stream before any subclass field is read.
 */
#include "game/script/object.h"

#include "game/script/deserializer.h"
#include "game/script/scripting_error.h"
#include "game/script/serializable_class.h"
#include "game/script/value.h"

#include <boost/format.hpp>

#include <typeinfo>

namespace corvane::tessera {

object::object(deserializer& d) {
    // Wrapping this in a ptr raises the count from 0 to 1 for the handle that register_object
    // receives.
    const ptr<object> self(this);
    d.register_object(self);
}

void object::save(serializer& s) const {
    write_class_id(s, this);
}

value object::call_method(qstring name, const value_vector&) {
    throw scripting_error((boost::format("Cannot call method: %s on %s") % name.str() % to_string()).str());
}

void object::set_attribute(qstring, value) {
    throw scripting_error("Cannot set attribute");
}

value object::get_item(value) const {
    throw scripting_error("Not a sequence");
}

std::string object::to_string() const {
    // typeid on the dereferenced object gives the most-derived class, whose name text is
    // implementation-defined.
    return (boost::format("<object of class %s>") % typeid(*this).name()).str();
}

value object::add(value) const {
    throw scripting_error("Addition not defined");
}

// In the base class nothing compares equal, not even the object itself.
bool object::equals(value) const {
    return false;
}

} // namespace corvane::tessera
