/*
 * Reads object-graph documents through graph_stream, a crss byte reader extended with a peek, a
 * string table and a rewindable mark. Each read_ method consumes one tagged value and fails on a
 * wrong tag; each is_ method only peeks at the next tag byte. Strings of all three kinds share one
 * table in first-seen order, so a back-reference index means the same string it did when it was
 * written.
 */
#include "core/serialization/crss_decoder.h"

#include "core/serialization/crss_tags.h"
#include "core/sser/crss_format.h"
#include "util/float_codec.h"

namespace corvane::serialization_detail {

namespace tags = crss_tags;

int crss_decoder::graph_stream::peek() const {
    return position < data.size() ? static_cast<std::uint8_t>(data[position]) : -1;
}

qstring crss_decoder::graph_stream::read_string_of_kind(int kind) {
    // Counts the string as one element whether it is new or a back-reference.
    ++element_count;
    const std::uint8_t tag = read_byte();
    // A back-reference names an earlier string by its index in the shared table, whatever kind
    // that string was first read as.
    if (tag == tags::back_reference + kind) {
        const unsigned long index = read_uint();
        if (index >= string_table.size())
            fail("Invalid string reference.");
        return string_table[index];
    }
    // The high nibble carries the kind and the low nibble is left for read_length; kind 1 gives
    // the 0xB0–0xBF range that is_field_name tests.
    if ((tag & 0xF0) != tags::string + 16 * kind)
        fail("Not a string.");
    const unsigned long length = read_length(tag);
    const std::uint64_t start = position;
    position = checked_advance(length);
    // Every new string is appended, keeping the table in step with the encoder's numbering.
    string_table.emplace_back(data.substr(start, length));
    return string_table.back();
}

void crss_decoder::graph_stream::restore(const mark& m) {
    position = m.position;
    element_count = m.element_count;
    // Dropping strings added since the mark keeps indices aligned: a string first met during a
    // look ahead is appended again when it is really read.
    string_table.erase(string_table.begin() + static_cast<std::ptrdiff_t>(m.strings), string_table.end());
}

crss_decoder::crss_decoder(const std::string& document, const qstring& serialization_id) : in(document) {
    read_header(serialization_id);
}

bool crss_decoder::next_in(int first, int last) const {
    const int b = in.peek();
    return b >= first && b <= last;
}

void crss_decoder::expect_field_name(const qstring& name) {
    if (read_field_name() != name)
        fail("unexpected field name:" + name.str());
}

qstring crss_decoder::read_field_name() {
    return in.read_string_of_kind(tags::field_name_kind);
}

qstring crss_decoder::peek_field_name() {
    // The mark is taken first because reading adds to the string table and the element count.
    const graph_stream::mark m = in.get_mark();
    const qstring name = read_field_name();
    in.restore(m);
    return name;
}

qstring crss_decoder::read_string() {
    return in.read_string_of_kind(tags::string_kind);
}

bool crss_decoder::read_bool() {
    return in.read_bool();
}

std::int64_t crss_decoder::read_int() {
    return in.read_int();
}

std::uint64_t crss_decoder::read_uint() {
    return in.read_uint();
}

double crss_decoder::read_double() {
    const std::uint8_t tag = in.read_byte();
    switch (tag) {
    case tags::positive_float:
    case tags::negative_float: {
        const auto exponent = static_cast<std::int32_t>(in.read_int());
        // Undoes the byte reversal the encoder applied to the fraction.
        const std::uint64_t mantissa = __builtin_bswap64(in.read_uint());
        return decomposed_float(tag == tags::negative_float, exponent, mantissa).compose();
    }
    case tags::exact_float: {
        std::uint64_t bits = 0;
        // The eight bytes come most significant first.
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | in.read_byte();
        return decode_double(bits);
    }
    case tags::positive_infinity:
        // Fixed IEEE 754 bit patterns for the infinities and a quiet NaN.
        return decode_double(0x7FF0000000000000ull);
    case tags::negative_infinity:
        return decode_double(0xFFF0000000000000ull);
    case tags::positive_zero:
        return 0.0;
    case tags::negative_zero:
        return -0.0;
    case tags::not_a_number:
        return decode_double(0x7FF8000000000000ull);
    default:
        in.sser::crss_decoder::fail("Not a floating point value.");
    }
}

void crss_decoder::fail(const std::string& message) const {
    in.sser::crss_decoder::fail(message);
}

void crss_decoder::read_null() {
    in.expect_tag(sser::crss::tag_null, "Not null.");
}

qstring crss_decoder::read_static_object() {
    return in.read_string_of_kind(tags::static_object_kind);
}

std::int64_t crss_decoder::read_object_reference() {
    in.expect_tag(tags::object_reference, "Not an object reference.");
    return in.read_int();
}

qstring crss_decoder::begin_inline_object(int) {
    in.expect_tag(tags::inline_object, "Not an inline object.");
    // The class id is an ordinary string, so it can be a back-reference to any earlier string; the
    // expected number is not checked.
    return read_string();
}

void crss_decoder::end_inline_object() {
    in.expect_tag(sser::crss::tag_end, "Not an end marker.");
}

void crss_decoder::begin_array() {
    in.expect_tag(sser::crss::tag_array, "Not an array.");
}

void crss_decoder::end_array() {
    in.expect_tag(sser::crss::tag_end, "Not an end marker.");
}

bool crss_decoder::is_null() const {
    return in.peek() == sser::crss::tag_null;
}

bool crss_decoder::is_static_object() const {
    return next_in(0xC0, 0xCF) || in.peek() == tags::back_reference + tags::static_object_kind;
}

bool crss_decoder::is_object_reference() const {
    return in.peek() == tags::object_reference;
}

bool crss_decoder::is_inline_object() const {
    return in.peek() == tags::inline_object;
}

bool crss_decoder::is_array() const {
    return in.peek() == sser::crss::tag_array;
}

bool crss_decoder::is_field_name() const {
    return next_in(0xB0, 0xBF) || in.peek() == tags::back_reference + tags::field_name_kind;
}

bool crss_decoder::is_string() const {
    return next_in(0xA0, 0xAF) || in.peek() == tags::back_reference + tags::string_kind;
}

bool crss_decoder::is_int() const {
    return next_in(0x00, 0x9F);
}

bool crss_decoder::is_bool() const {
    return in.peek() == sser::crss::tag_false || in.peek() == sser::crss::tag_true;
}

bool crss_decoder::is_double() const {
    const int b = in.peek();
    // Tags from positive_infinity through not_a_number all count as doubles.
    return b == tags::positive_float || b == tags::negative_float || b == tags::exact_float ||
           (b >= tags::positive_infinity && b <= tags::not_a_number);
}

bool crss_decoder::is_end() const {
    const int b = in.peek();
    // Running out of data counts as an end, as peek gives -1 there.
    return b < 0 || b == sser::crss::tag_end;
}

} // namespace corvane::serialization_detail
