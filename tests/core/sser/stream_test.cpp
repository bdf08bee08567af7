/*
 * Round-trips sser values through ostream and istream in both the crss and JSON encodings, and
 * checks the exact bytes, error messages and positions the readers report. The helpers encoded and
 * decoded are used throughout: encoded writes one value in the chosen encoding, and decoded reads
 * one value back and requires the stream to be exhausted. Further tests cover documents that carry
 * a type and a version, transcode between the two encodings, and the limit of 1000 nested
 * containers. Failures are compared through message_of, which gives "no failure" when the call
 * returns normally.
 */
#include "core/sser/crss_encoder.h"
#include "core/sser/istream.h"
#include "core/sser/json_encoder.h"
#include "core/sser/ostream.h"
#include "core/sser/transcode.h"
#include "sser_support.h"

#include <boost/none.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace corvane::sser {
namespace {

using test::crss_bytes;
using test::hex;
using test::message_of;

// Writes a single value and returns the whole output; for crss this includes the signature, as the
// comparison with crss_bytes below shows.
std::string encoded(const value& v, encodings::type encoding) {
    ostream out(encoding);
    out << v;
    return out.get_result();
}

// Reads exactly one value. The EXPECT_EQ after the read turns trailing content into a test
// failure, but the value that was read is still returned.
value decoded(const std::string& data) {
    istream in(data);
    value v;
    in >> v;
    EXPECT_EQ(in.get_element_type(), element_type::end);
    return v;
}

// Mixes cases that are likely to differ between encodings: multibyte UTF-8 text, the smallest
// long, an empty key, empty containers nested inside others, and a string ("name") that also
// appears as a key.
value sample() {
    object inner;
    inner[qstring("k")] = value(array{value(), true, -3, "x"});
    inner[qstring("")] = value(object());
    object outer;
    outer[qstring("name")] = "caf\xC3\xA9 \xF0\x9F\x98\x80";
    outer[qstring("big")] = std::numeric_limits<long>::min();
    outer[qstring("inner")] = inner;
    outer[qstring("list")] = array{array(), 128, "name", false};
    return outer;
}

TEST(sser_stream, array_is_written_in_crss) {
    const value v = array{value(), true, -3, "x"};
    const std::string data = encoded(v, encodings::crss);
    // The expected bytes fix the crss layout for this array, and decoding them must give back the
    // same value.
    EXPECT_EQ(data, crss_bytes("F3 F0 F2 91 02 A1 78 FF"));
    EXPECT_EQ(decoded(data), v);
}

TEST(sser_stream, values_read_back_equal_in_both_encodings) {
    const value values[] = {value(), true, 0, "", array(), object(), sample()};
    for (const auto encoding : {encodings::crss, encodings::json}) {
        // On a mismatch the JSON form of the value is printed next to the failure.
        for (const value& v : values)
            EXPECT_EQ(decoded(encoded(v, encoding)), v) << encoded(v, encodings::json);
    }
}

TEST(sser_stream, encoding_is_chosen_by_the_first_byte) {
    // Leading whitespace and a leading digit both lead to JSON parsing. A leading 'c' starts
    // checking for the crss signature: "crs" runs out of bytes and "cat" does not match.
    EXPECT_EQ(decoded(" \n [1, \"a\"]"), value(array{1, "a"}));
    EXPECT_EQ(decoded("7"), value(7));
    EXPECT_EQ(message_of([] { decoded("crs"); }), "Attempt to read past end of stream.");
    EXPECT_EQ(message_of([] { decoded("cat"); }), "Failed to find crss signature");
    // An ostream built from the number 7 cast to encodings::type still produces the crss signature
    // when nothing is written.
    ostream other(static_cast<encodings::type>(7));
    EXPECT_EQ(other.get_result(), crss_bytes(""));
}

TEST(sser_stream, repeated_key_keeps_its_last_value) {
    // Both decoders keep one entry per key, and the later occurrence wins, so "a" ends as [3]
    // rather than 1. The crss input is expected to decode to a single key "a" holding 2.
    const value v = decoded("{\"a\": 1, \"b\": 2, \"a\": [3]}");
    object expected;
    expected[qstring("a")] = array{3};
    expected[qstring("b")] = 2;
    EXPECT_EQ(v, value(expected));
    EXPECT_EQ(decoded(crss_bytes("F4 A1 61 01 E0 00 02 FF")), value(object{{qstring("a"), 2}}));
}

TEST(sser_stream, primitive_operators) {
    ostream out(encodings::json);
    // At top level the JSON writer separates values with a comma and a newline, and boost::none is
    // written as null.
    out << qstring("q") << std::string("s") << "c" << true << 42L << boost::none;
    EXPECT_EQ(out.get_result(), "\"q\",\n\"s\",\n\"c\",\ntrue,\n42,\nnull");

    istream in(out.get_result());
    qstring q;
    std::string s, c;
    bool b = false;
    long n = 0;
    in >> q >> s >> c >> b >> n >> boost::none;
    EXPECT_EQ(q, qstring("q"));
    EXPECT_EQ(s, "s");
    EXPECT_EQ(c, "c");
    EXPECT_TRUE(b);
    EXPECT_EQ(n, 42);
    // Once the input is used up, and also when the next value is 5, reading boost::none fails with
    // "Expected null."
    EXPECT_EQ(message_of([&] { in >> boost::none; }), "Expected null.");
    istream not_null("5");
    EXPECT_EQ(message_of([&] { not_null >> boost::none; }), "Expected null.");
}

TEST(sser_stream, reading_a_value_at_an_end_fails) {
    istream in("[]");
    // Calling begin_array on the decoder directly consumes '[', so the next element is the array's
    // end. Reading a value there fails, and the error names the input "<string>" at column 2,
    // where ']' stands.
    in.decoder->begin_array();
    value v;
    const auto f = test::failure_of([&] { in >> v; });
    EXPECT_EQ(f.message, "Expected value.");
    EXPECT_EQ(f.file, "<string>");
    EXPECT_EQ(f.column, 2);
}

TEST(sser_stream, documents_carry_type_and_version) {
    ostream out(encodings::crss);
    out.begin_document(qstring("scene"), 3);
    out.end_document();
    // begin_document both writes the type and version and stores them on the ostream.
    EXPECT_EQ(out.document_type, qstring("scene"));
    EXPECT_EQ(out.document_version, 3);
    const std::string data = out.get_result();
    EXPECT_EQ(data, crss_bytes("F3 A5 73 63 65 6E 65 03 FF"));

    // An empty expected type accepts whatever type is stored, while a named type must match. In
    // both cases the stored type and version are filled in, and end_document leaves the stream at
    // its end.
    for (const char* expected : {"scene", ""}) {
        istream in(data);
        in.begin_document(qstring(expected));
        EXPECT_EQ(in.document_type, qstring("scene"));
        EXPECT_EQ(in.document_version, 3);
        in.end_document();
        EXPECT_EQ(in.get_element_type(), element_type::end);
    }
    istream wrong(data);
    EXPECT_EQ(message_of([&] { wrong.begin_document(qstring("map")); }), "Invalid document type.");
}

TEST(sser_stream, end_document_skips_unread_content) {
    for (const auto encoding : {encodings::crss, encodings::json}) {
        ostream out(encoding);
        out.begin_document(qstring("save"), -1);
        // Only the array is read back from this document. end_document must skip the unread 5 so
        // that "after", written after the document, is the next value read. The version -1 checks
        // that a negative version survives in both encodings.
        out << value(array{1, object{{qstring("a"), "b"}}}) << 5L;
        out.end_document();
        out << "after";

        istream in(out.get_result());
        in.begin_document(qstring("save"));
        EXPECT_EQ(in.document_version, -1);
        value first;
        in >> first;
        in.end_document();
        std::string after;
        in >> after;
        EXPECT_EQ(after, "after");
    }
}

TEST(sser_stream, version_must_fit_32_bits) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"F3 A1 73 84 80 00 00 00 FF", "Number out of range"},
        {"F3 A1 73 94 80 00 00 00 FF", "Number out of range"},
        {"F3 A1 73 84 7F FF FF FF FF", "no failure"},
        {"F3 A1 73 94 7F FF FF FF FF", "no failure"},
    };
    // Each crss body is paired with the message expected from begin_document with an empty type;
    // "no failure" means the call returned normally.
    for (const auto& c : cases) {
        istream in(crss_bytes(c.body));
        EXPECT_EQ(message_of([&] { in.begin_document(qstring()); }), c.message) << c.body;
    }
    // Here the JSON document is an array of type then version. 2147483648 is 2^31, one more than
    // the largest 32-bit signed int, so it must be rejected.
    istream json("[\"s\", 2147483648]");
    EXPECT_EQ(message_of([&] { json.begin_document(qstring("s")); }), "Number out of range");
}

TEST(sser_stream, empty_data_reads_as_the_end) {
    istream in("");
    // An empty input creates no decoder and reports element_type::end. Reading a value then fails
    // with "Expected value." and reading null with "Expected null.", while bools, strings and
    // document calls report reading past the end.
    EXPECT_FALSE(in.decoder);
    EXPECT_EQ(in.get_element_type(), element_type::end);
    value v;
    bool b = false;
    std::string s;
    EXPECT_EQ(message_of([&] { in >> v; }), "Expected value.");
    EXPECT_EQ(message_of([&] { in >> b; }), "Attempt to read past end of stream.");
    EXPECT_EQ(message_of([&] { in >> s; }), "Attempt to read past end of stream.");
    EXPECT_EQ(message_of([&] { in >> boost::none; }), "Expected null.");
    EXPECT_EQ(message_of([&] { in.begin_document(qstring()); }), "Attempt to read past end of stream.");
    EXPECT_EQ(message_of([&] { in.end_document(); }), "Attempt to read past end of stream.");
    // Transcoding nothing still emits the crss signature, but it yields empty JSON text.
    EXPECT_EQ(transcode("", encodings::crss), crss_bytes(""));
    EXPECT_EQ(transcode("", encodings::json), "");
}

TEST(sser_stream, transcode_keeps_order_and_bytes) {
    const std::string crss = crss_bytes("F4 A1 6B F2 FF");
    const std::string json = transcode(crss, encodings::json);
    // The JSON writer puts each object member on its own line, indented by two spaces.
    EXPECT_EQ(json, "{\n  \"k\": true\n}");
    EXPECT_EQ(transcode(json, encodings::crss), crss);

    // Several top-level values are carried over, and object keys keep their input order ("z"
    // before "a"). Converting the crss result to JSON and back must reproduce it byte for byte.
    const std::string several = "{\"z\": 1, \"a\": [null, \"z\", -2]} 3, \"a\"";
    const std::string as_crss = transcode(several, encodings::crss);
    EXPECT_EQ(hex(as_crss.substr(12)), "F4 A1 7A 01 A1 61 F3 F0 E0 00 91 01 FF FF 03 E0 01");
    EXPECT_EQ(transcode(transcode(as_crss, encodings::json), encodings::crss), as_crss);
}

TEST(sser_stream, transcode_fails_on_bad_data) {
    // A JSON syntax error reports the symbol that was expected, and truncated crss input reports
    // reading past the end.
    EXPECT_EQ(message_of([] { transcode("[1, }", encodings::crss); }), "expected symbol ']'");
    EXPECT_EQ(message_of([] { transcode(crss_bytes("F3 01"), encodings::json); }),
              "Attempt to read past end of stream.");
}

// Wraps 1 in levels containers, alternating an array (even i) and an object under key "k" (odd i).
// For example, nested(2) is {"k": [1]} and nested(0) is 1 itself. Moving v avoids copying the
// growing tree at each step.
value nested(int levels) {
    value v = 1;
    for (int i = 0; i < levels; ++i) {
        if (i % 2 == 0) {
            array a;
            a.push_back(std::move(v));
            v = std::move(a);
        } else {
            object o;
            o.emplace(qstring("k"), std::move(v));
            v = std::move(o);
        }
    }
    return v;
}

TEST(sser_stream, nesting_is_limited_to_a_thousand_levels) {
    // In each encoding, 1000 levels must encode, decode and transcode to identical data, while
    // encoding 1001 levels throws error.
    const value deepest = nested(1000);
    for (const auto encoding : {encodings::crss, encodings::json}) {
        const std::string data = encoded(deepest, encoding);
        EXPECT_EQ(decoded(data), deepest);
        EXPECT_EQ(transcode(data, encoding), data);
        EXPECT_THROW(encoded(nested(1001), encoding), error);
    }
    // Both inputs are one level deeper than the limit: 1001 nested empty JSON arrays, and a crss
    // stream built by hand. Both decoded and transcode must refuse each of them with the same
    // message.
    const std::string crss = crss_bytes("") + std::string(1001, '\xF3') + std::string(1001, '\xFF');
    const std::string json = std::string(1001, '[') + std::string(1001, ']');
    for (const std::string& data : {crss, json}) {
        EXPECT_EQ(message_of([&] { decoded(data); }), "Maximum nesting depth exceeded.");
        EXPECT_EQ(message_of([&] { transcode(data, encodings::json); }), "Maximum nesting depth exceeded.");
    }
}

} // namespace
} // namespace corvane::sser
