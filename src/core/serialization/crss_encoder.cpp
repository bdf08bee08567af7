/*
 * Writes object-graph documents by adding graph tags to the crss value stream held in
 * graph_stream. Every string, field name and static-object name goes through one table keyed by
 * text alone: the first occurrence is written in full and numbered, later ones as a back-reference
 * tagged with the current kind.
 */
#include "core/serialization/crss_encoder.h"

#include "core/serialization/crss_tags.h"
#include "core/sser/crss_format.h"
#include "util/float_codec.h"

namespace corvane::serialization_detail {

namespace tags = crss_tags;

void crss_encoder::graph_stream::write_string_of_kind(const qstring& text, int kind) {
    // The new entry's index is the table size before insertion. Example: "x" first written as a
    // string gets 0; written later as a field name it becomes back_reference + 1 followed by 0.
    const auto [entry, added] = string_table.try_emplace(text, string_table.size());
    if (!added) {
        put(static_cast<unsigned char>(tags::back_reference + kind));
        write_uint(entry->second);
        return;
    }
    // The kind sets the tag's high nibble; the length is packed with it for the decoder's
    // read_length.
    write_packed(static_cast<unsigned char>(tags::string + 16 * kind), text.size());
    out += text.str();
}

crss_encoder::crss_encoder(const qstring& serialization_id) {
    write_header(serialization_id);
}

void crss_encoder::write_field_name(const qstring& name) {
    out.write_string_of_kind(name, tags::field_name_kind);
}

void crss_encoder::write_string(const qstring& value) {
    out.write_string_of_kind(value, tags::string_kind);
}

void crss_encoder::write_bool(bool value) {
    out.write_bool(value);
}

// A finite value as its exponent and its fraction with the bytes reversed, so that the
// zero low bytes of a short fraction fall away.
void crss_encoder::write_double(double value) {
    const decomposed_float d(value);
    switch (d.kind) {
    case decomposed_float::kind_nan:
        out.put(tags::not_a_number);
        return;
    case decomposed_float::kind_infinity:
        out.put(d.negative ? tags::negative_infinity : tags::positive_infinity);
        return;
    case decomposed_float::kind_zero:
        out.put(d.negative ? tags::negative_zero : tags::positive_zero);
        return;
    default:
        out.put(d.negative ? tags::negative_float : tags::positive_float);
        out.write_int(d.exponent);
        out.write_uint(__builtin_bswap64(d.mantissa));
    }
}

void crss_encoder::write_int(std::int64_t value) {
    out.write_int(value);
}

void crss_encoder::write_uint(std::uint64_t value) {
    out.write_uint(value);
}

void crss_encoder::write_null() {
    out.write_null();
}

void crss_encoder::write_static_object(const qstring& name) {
    out.write_string_of_kind(name, tags::static_object_kind);
}

void crss_encoder::write_object_reference(int number) {
    // The object number goes out as a signed int, matching read_object_reference.
    out.put(tags::object_reference);
    out.write_int(number);
}

void crss_encoder::begin_inline_object(int, const qstring& class_id) {
    // The number is not written; the class id follows as an ordinary string and so may become a
    // back-reference.
    out.put(tags::inline_object);
    write_string(class_id);
}

void crss_encoder::end_inline_object() {
    out.put(sser::crss::tag_end);
}

void crss_encoder::begin_array() {
    out.put(sser::crss::tag_array);
}

void crss_encoder::end_array() {
    out.put(sser::crss::tag_end);
}

} // namespace corvane::serialization_detail
