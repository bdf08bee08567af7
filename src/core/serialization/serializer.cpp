/*
 * Writes objects and plain values to a crss or text encoder. write_object_ptr chooses among four
 * forms: null, a reference to an already numbered object, a static name, or the whole object
 * inline. write_inline numbers the object before writing its fields, so any field that points back
 * at it becomes a reference. A nesting guard bounds the depth of inline objects and of
 * internationalised strings. The output string is untouched until finish appends the encoder's
 * result.
 */
#include "core/serialization/serializer.h"

#include "core/serialization/crss_encoder.h"
#include "core/serialization/serializable_class.h"
#include "core/serialization/serialization_error.h"
#include "core/serialization/text_encoder.h"
#include "core/sser/nesting.h"
#include "util/i18n/istring.h"
#include "util/image/color_transform.h"

namespace corvane {

namespace {

boost::intrusive_ptr<serialization_detail::encoder> make_encoder(const std::string& id, bool crss) {
    if (crss)
        return new serialization_detail::crss_encoder(qstring(id));
    return new serialization_detail::text_encoder(qstring(id));
}

} // namespace

serializer::serializer(std::string& out, const std::string& serialization_id, bool crss)
    : out(out), enc(make_encoder(serialization_id, crss)) {}

serializer::serializer(std::string& out, const std::string& serialization_id, serialization_format format)
    : serializer(out, serialization_id, format == serialization_format::crss) {}

serializer::~serializer() = default;

serializer::nesting::nesting(serializer& s) : s(s) {
    // Depth is checked before it is raised, so a guard that throws leaves depth unchanged, and
    // only guards that were fully constructed lower it again.
    if (s.depth >= sser::max_nesting_depth)
        BOOST_THROW_EXCEPTION(serialization_error(sser::nesting_depth_message));
    ++s.depth;
}

void serializer::add_static_object(const serializable* object, const std::string& name) {
    // A later name for the same object replaces the earlier one.
    static_object_names[object] = name;
}

void serializer::write_object_ptr(const gc_ptr<serializable>& object) {
    if (!object) {
        enc->write_null();
        return;
    }
    // The number lookup comes before the static name, so an object written inline before it was
    // named stays a reference afterwards.
    const int written = object_numbers.find(object.get());
    if (written >= 0) {
        enc->write_object_reference(written);
        return;
    }
    const auto named = static_object_names.find(object.get());
    if (named != static_object_names.end()) {
        enc->write_static_object(qstring(named->second));
        return;
    }
    // An object that cannot be written is neither written nor numbered.
    write_inline(object, get_class_id(object.get()));
}

void serializer::write_inline(const gc_ptr<serializable>& object, const qstring& class_id) {
    // The guard throws before the object is numbered, so an object that is too deep is left out of
    // both tables.
    const nesting level(*this);
    // Numbers follow the order in which objects are first written: 0, 1, 2 and so on. The text
    // decoder checks each number against the one it expects.
    const int number = static_cast<int>(written_objects.size());
    written_objects.push_back(object);
    // Numbering before serialize runs makes a cycle back to this object write "*number" instead of
    // recursing without end.
    object_numbers.insert(object.get(), number);
    enc->begin_inline_object(number, class_id);
    try {
        object->serialize(*this);
    } catch (...) {
        log_error("Error occurred while serializing object %s", object->to_string());
        enc->end_inline_object();
        throw;
    }
    enc->end_inline_object();
}

void serializer::finish() {
    enc->finish();
    // The result is appended, so any text already in out stays in front of it.
    out += enc->get_result();
}

serializer& operator<<(serializer& s, bool value) {
    s.encoder().write_bool(value);
    return s;
}

serializer& operator<<(serializer& s, const char* value) {
    s.encoder().write_string(qstring(value));
    return s;
}

serializer& operator<<(serializer& s, const std::string& value) {
    s.encoder().write_string(qstring(value));
    return s;
}

serializer& operator<<(serializer& s, const qstring& value) {
    s.encoder().write_string(value);
    return s;
}

serializer& operator<<(serializer& s, double value) {
    s.encoder().write_double(value);
    return s;
}

serializer& operator<<(serializer& s, const istring& value) {
    // Arguments are istrings themselves, written recursively inside an array, so this guard also
    // limits how deeply arguments may nest.
    const serializer::nesting level(s);
    serialization_detail::encoder& e = s.encoder();
    e.write_string(value.text);
    e.write_bool(value.translatable);
    e.write_uint(value.count);
    e.begin_array();
    for (const istring& argument : value.args)
        s << argument;
    e.end_array();
    return s;
}

serializer& operator<<(serializer& s, const brightloom::color_transform& value) {
    // Each coefficient is written as its own unsigned integer with no count in front, so the
    // reader must know how many to read.
    for (const unsigned char c : value.coefficients)
        s.encoder().write_uint(c);
    return s;
}

} // namespace corvane
