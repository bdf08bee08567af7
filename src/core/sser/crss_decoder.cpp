/*
 * Reads the binary crss form byte by byte from a string. Each element starts with a tag byte whose
 * range gives its kind. Small values and lengths sit in the tag's low bits, and a long form stores
 * the length as a further integer instead. Literal strings are kept in a table as they are read,
 * so later string references can reuse them by index. position is the byte offset and
 * element_count the number of elements read; fail reports both. Long-form integer lengths,
 * prefixes and containers are bracketed by level guards.
 */
#include "core/sser/crss_decoder.h"

#include "core/sser/crss_format.h"
#include "util/exception.h"

#include <boost/exception/info.hpp>

#include <limits>

namespace corvane::sser {

namespace {

// The largest magnitude accepted for a signed result; larger payloads fail instead of wrapping.
constexpr unsigned long int64_max = std::numeric_limits<long>::max();

bool is_negative_tag(std::uint8_t tag) {
    // Negative integers carry the same unsigned payload as positive ones and differ only in this
    // tag range.
    return tag >= crss::tag_negative && tag < crss::tag_string;
}

} // namespace

crss_decoder::crss_decoder(const std::string& data) : data(data) {
    // Building the decoder consumes the signature, so the first element read starts right after
    // it. A stream shorter than the signature fails in read_byte.
    for (const char expected : crss::signature) {
        if (read_byte() != static_cast<std::uint8_t>(expected))
            fail("Failed to find crss signature");
    }
}

void crss_decoder::fail(const std::string& message) const {
    // The byte position is reported as the error's offset and the element count as its line info,
    // since the binary form has no lines.
    BOOST_THROW_EXCEPTION(parse_error(static_cast<int>(position), message)
                          << line_info(static_cast<int>(element_count)));
}

std::uint8_t crss_decoder::read_byte() {
    if (position >= data.size())
        fail("Attempt to read past end of stream.");
    return static_cast<std::uint8_t>(data[position++]);
}

std::uint64_t crss_decoder::checked_advance(unsigned long n) {
    // The length is compared with the bytes left rather than added to position, so a huge length
    // cannot wrap. On failure position moves to the end first.
    if (n > data.size() - position) {
        position = data.size();
        fail("Attempt to read past end of stream.");
    }
    return position + n;
}

element_type crss_decoder::get_element_type() const {
    if (position >= data.size())
        return element_type::end;
    const auto tag = static_cast<std::uint8_t>(data[position]);
    // The integer test comes first, so the string test only sees tags that are not integers.
    if (tag < crss::tag_string || (tag >= crss::tag_not_integer && tag < 0xD0))
        return element_type::integer;
    if (tag < 0xB0 || tag == crss::tag_string_ref)
        return element_type::string;
    switch (tag) {
    case crss::tag_null:
        return element_type::null;
    case crss::tag_false:
    case crss::tag_true:
        return element_type::boolean;
    case crss::tag_array:
        return element_type::array;
    case crss::tag_object:
        return element_type::object;
    case crss::tag_end:
        return element_type::end;
    default:
        // fail throws, so nothing is returned past the switch.
        crss_decoder::fail("Invalid crss element");
    }
}

unsigned long crss_decoder::read_length(std::uint8_t tag) {
    // In the short form the low bits are the length itself: if they hold 5, the length is 5. Only
    // when all the long_form bits are set does a separate count follow.
    if ((tag & crss::long_form) != crss::long_form)
        return tag & crss::long_form;
    // The count is read by read_uint, which counts it as an element, so one is taken off here to
    // keep this whole element counted once.
    --element_count;
    // A long-form integer's count is itself an integer that may be long-form again.
    if (tag < crss::tag_string) {
        const level nested(*this);
        return read_uint();
    }
    return read_uint();
}

unsigned long crss_decoder::read_uint(std::uint8_t tag) {
    ++element_count;
    // Below tag_uint the tag byte is the value itself and no payload follows.
    if (tag < crss::tag_uint)
        return tag;
    if (tag >= crss::tag_string)
        fail("Not an integer.");
    const unsigned long n = read_length(tag);
    // The payload is accumulated most significant byte first, and more than 8 bytes fails.
    if (n > 8)
        fail("Integer out of range.");
    unsigned long v = 0;
    for (unsigned long i = 0; i < n; ++i)
        v = v << 8 | read_byte();
    return v;
}

long crss_decoder::read_int() {
    const std::uint8_t tag = read_byte();
    const unsigned long u = read_uint(tag);
    if (is_negative_tag(tag)) {
        if (u > int64_max)
            fail("Negative integer out of range.");
        // A negative value is stored as its bitwise complement: payload 0 means -1 and payload 4
        // means -5. The check above keeps the complement within long.
        return static_cast<long>(~u);
    }
    if (u > int64_max)
        fail("Positive integer out of range.");
    return static_cast<long>(u);
}

unsigned long crss_decoder::read_uint() {
    const std::uint8_t tag = read_byte();
    // The tag is checked first, so a negative encoding fails instead of returning its raw payload.
    if (is_negative_tag(tag))
        fail("Negative integer in unsigned context.");
    return read_uint(tag);
}

qstring crss_decoder::read_qstring() {
    ++element_count;
    const std::uint8_t tag = read_byte();
    if (tag == crss::tag_string_ref) {
        // The index counts literal strings in the order they were read, and it is an integer
        // element of its own.
        const unsigned long index = read_uint();
        if (index >= string_table.size())
            fail("Invalid string reference.");
        return string_table[index];
    }
    if (tag < crss::tag_string || tag >= 0xB0)
        fail("Not a string.");
    const unsigned long length = read_length(tag);
    const std::uint64_t start = position;
    // position moves only after checked_advance has accepted the whole length.
    position = checked_advance(length);
    // Every literal string is appended, duplicates included, so the nth literal read gets index
    // n-1.
    string_table.emplace_back(data.substr(start, length));
    return string_table.back();
}

bool crss_decoder::read_bool() {
    ++element_count;
    const std::uint8_t tag = read_byte();
    if (tag == crss::tag_false)
        return false;
    if (tag != crss::tag_true)
        fail("Not a boolean.");
    return true;
}

void crss_decoder::expect(std::uint8_t tag, const char* message) {
    // The marker counts as one element whether or not it matches.
    ++element_count;
    if (read_byte() != tag)
        fail(message);
}

void crss_decoder::begin_object() {
    expect(crss::tag_object, "Not an object.");
    enter_level();
}

void crss_decoder::end_object() {
    expect(crss::tag_end, "Not an end marker.");
    leave_level();
}

void crss_decoder::begin_array() {
    expect(crss::tag_array, "Not an array.");
    enter_level();
}

void crss_decoder::end_array() {
    expect(crss::tag_end, "Not an end marker.");
    leave_level();
}

void crss_decoder::skip_element() {
    ++element_count;
    const std::uint8_t tag = read_byte();
    // Small integers lie entirely in the tag, so nothing follows them.
    if (tag < crss::tag_uint)
        return;
    if (tag < crss::tag_string_ref) {
        // Integers with a payload and literal strings: the payload length comes from the tag and
        // is skipped unread, and skipped strings are not added to the table.
        position = checked_advance(read_length(tag));
        return;
    }
    if (tag < crss::tag_null) {
        // A prefix: the element after it belongs to it.
        --element_count;
        const level nested(*this);
        skip_element();
        return;
    }
    switch (tag) {
    case crss::tag_null:
    case crss::tag_false:
    case crss::tag_true:
        return;
    case crss::tag_array:
    case crss::tag_object: {
        const level nested(*this);
        // Elements are skipped until an end tag is next, and then that tag is consumed and
        // counted. Data that runs out first fails, because get_element_type reports end there and
        // read_byte has no byte left.
        while (get_element_type() != element_type::end)
            skip_element();
        if (read_byte() != crss::tag_end)
            fail("Missing end marker.");
        ++element_count;
        return;
    }
    default:
        fail("Invalid byte in stream.");
    }
}

} // namespace corvane::sser
