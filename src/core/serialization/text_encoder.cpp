/*
 * Builds the text form in one string. Each value takes one line ending in ",". Objects and arrays
 * write an opening line and raise the indent, and their closing lines lower it again. A field name
 * gets no line break, so its value continues the same line without fresh indentation.
 */
#include "core/serialization/text_encoder.h"

#include "util/float_codec.h"

namespace corvane::serialization_detail {

text_encoder::text_encoder(const qstring& serialization_id) {
    write_header(serialization_id);
}

void text_encoder::indent() {
    // After a field name the indent is skipped once and the flag is cleared. For example, at depth
    // 2 a field w holding 3 gives "    :w 3,\n", not a second indent before 3.
    if (after_field_name)
        after_field_name = false;
    else
        text.append(2 * static_cast<std::size_t>(depth), ' ');
}

void text_encoder::write_value(const std::string& value) {
    indent();
    text += value;
    text += ",\n";
}

void text_encoder::open(const std::string& line) {
    indent();
    text += line;
    ++depth;
}

void text_encoder::close(const std::string& line) {
    // Depth is lowered before indenting, so the closing line lines up with its opening line.
    --depth;
    indent();
    text += line;
}

void text_encoder::write_field_name(const qstring& name) {
    indent();
    text += ':';
    text += name.str();
    text += ' ';
    // Cleared by the next indent, which is the value that completes this line.
    after_field_name = true;
}

void text_encoder::write_string(const qstring& value) {
    write_value(value.quote('\'', true));
}

void text_encoder::write_bool(bool value) {
    write_value(value ? "true" : "false");
}

void text_encoder::write_double(double value) {
    write_value(encode_double_as_string(value));
}

void text_encoder::write_int(std::int64_t value) {
    write_value(std::to_string(value));
}

void text_encoder::write_uint(std::uint64_t value) {
    write_value(std::to_string(value));
}

void text_encoder::write_null() {
    write_value("null");
}

void text_encoder::write_static_object(const qstring& name) {
    write_value(name.quote('"', true));
}

void text_encoder::write_object_reference(int number) {
    write_value("*" + std::to_string(number));
}

void text_encoder::begin_inline_object(int number, const qstring& class_id) {
    open("&" + std::to_string(number) + " " + class_id.quote('"', true).str() + "(\n");
}

void text_encoder::end_inline_object() {
    close("),\n");
}

void text_encoder::begin_array() {
    open("[\n");
}

void text_encoder::end_array() {
    close("],\n");
}

} // namespace corvane::serialization_detail
