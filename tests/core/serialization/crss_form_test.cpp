/*
 * Pins down the crss binary form: the exact bytes the serializer writes for shared objects, floats
 * and strings after the common header, that floats read back exactly, the message each kind of
 * damaged document raises, and the 1000-level nesting limit. Documents come from write_document
 * with the id "id" and are read back by a deserializer given the same id, which checks the
 * signature and id as it is built.
 */
#include "core/serialization/serializable_class.h"
#include "serialization_test_support.h"

#include <cmath>
#include <limits>

namespace corvane::test {
namespace {

using crss_form_test = services_test;

// The length is given because the signature holds a zero byte, where a C string would end.
const std::string signature("crss\x00\x0D\x0A\x1A\x0A\xFF\x71\x3D", 12);
// The signature, the opening array, the id "id" and the version 138.
const std::string header = signature + "\xF3\xA2id\x81\x8A";

// Builds raw byte strings from numbers, so zero and high bytes can be listed without string
// escapes.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST_F(crss_form_test, an_object_written_twice_is_an_inline_object_and_a_reference) {
    const gc_ptr<serializable> c = make_managed<plain>();
    // The same pointer written twice must yield the object inline once and then a reference to it,
    // followed by the document's closing byte.
    EXPECT_EQ(write_document(serialization_format::crss,
                             [&](serializer& s) {
                                 s.write_object_ptr(c);
                                 s.write_object_ptr(c);
                             }),
              header + bytes({0xF6, 0xA1, 0x63, 0xFF, 0xE3, 0x00, 0xFF}));
    // Even an empty document is the header plus the closing byte.
    EXPECT_EQ(write_document(serialization_format::crss, [](serializer&) {}), header + bytes({0xFF}));
}

TEST_F(crss_form_test, floats) {
    const struct {
        double value;
        std::string encoded;
    } cases[] = {
        {1.0, bytes({0xE4, 0x00, 0x00})},
        {1.5, bytes({0xE4, 0x00, 0x81, 0x80})},
        {0.75, bytes({0xE4, 0x90, 0x81, 0x80})},
        {-2.0, bytes({0xE5, 0x01, 0x00})},
        {std::numeric_limits<double>::quiet_NaN(), bytes({0xFB})},
        {std::numeric_limits<double>::infinity(), bytes({0xF7})},
        {-std::numeric_limits<double>::infinity(), bytes({0xF8})},
        {0.0, bytes({0xF9})},
        {-0.0, bytes({0xFA})},
    };
    for (const auto& c : cases) {
        const std::string document =
            write_document(serialization_format::crss, [&](serializer& s) { s << c.value; });
        // Each value must encode to exactly its bytes, then read back equal.
        EXPECT_EQ(document, header + c.encoded + bytes({0xFF})) << c.value;
        deserializer in(document, "id");
        double read = 0;
        in >> read;
        // NaN never compares equal, so it is checked with isnan; 0.0 and -0.0 compare equal, so
        // signbit tells them apart.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_EQ(read, c.value);
            EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << c.value;
        }
    }
}

TEST_F(crss_form_test, floats_of_every_size_read_back_exactly) {
    // From the smallest denormal to the largest finite double, values whose encodings differ in
    // length must all read back equal.
    for (const double v : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                           -1.0 / 3, 1e-310, 123456.789}) {
        deserializer in(write_document(serialization_format::crss, [&](serializer& s) { s << v; }), "id");
        double read = 0;
        in >> read;
        EXPECT_EQ(read, v);
    }
    // The exact form, which writers never produce: 0x400921FB54442D18 is pi.
    deserializer in(header + bytes({0xE8, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}), "id");
    double read = 0;
    in >> read;
    EXPECT_EQ(read, 3.141592653589793);
}

TEST_F(crss_form_test, strings_by_kind_share_one_table) {
    const std::string fifteen = "fifteen bytes!!";
    // "w" appears once in the expected bytes though it serves as two field names and a static
    // object, and "id" not at all since the header already spelled it, because all string kinds
    // share one table.
    EXPECT_EQ(write_document(serialization_format::crss,
                             [&](serializer& s) {
                                 s << fifteen << std::string("fourteen bytes");
                                 s.encoder().write_field_name(qstring("id"));
                                 s.encoder().write_field_name(qstring("w"));
                                 s.encoder().write_static_object(qstring("w"));
                                 s.encoder().write_int(-1);
                             }),
              header + bytes({0xAF, 0x0F}) + fifteen + bytes({0xAE}) + "fourteen bytes" +
                  bytes({0xE1, 0x00, 0xB1}) + "w" + bytes({0xE2, 0x03, 0x90, 0xFF}));
}

TEST_F(crss_form_test, damaged_documents_fail_with_their_messages) {
    using read = std::function<void(deserializer&)>;
    const read nothing = [](deserializer&) {};
    // The empty and damaged-signature cases read nothing, so their messages come from building the
    // deserializer; an id other than "id" fails the same way.
    const struct {
        std::string document;
        read what;
        const char* message;
    } cases[] = {
        {"", nothing, "Attempt to read past end of stream."},
        {"crss\x01", nothing, "Failed to find crss signature"},
        {signature + "\xF3\xA2no\x81\x8A", nothing, "serialization id mismatch"},
        {header, [](deserializer& d) { d.read_object_ptr(); }, "Attempt to read past end of stream."},
        {header + "\xF0", [](deserializer& d) { d.decoder().read_bool(); }, "Not a boolean."},
        {header + "\x90", [](deserializer& d) { d.decoder().read_uint(); },
         "Negative integer in unsigned context."},
        {header + "\x88\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", [](deserializer& d) { d.decoder().read_int(); },
         "Positive integer out of range."},
        {header + bytes({0x00}), [](deserializer& d) { d.decoder().read_double(); },
         "Not a floating point value."},
        {header + "\xF1", [](deserializer& d) { d.decoder().read_null(); }, "Not null."},
        {header + "\xF0", [](deserializer& d) { d.decoder().read_object_reference(); },
         "Not an object reference."},
        {header + "\xF0", [](deserializer& d) { d.decoder().begin_inline_object(0); },
         "Not an inline object."},
        {header + "\xF0", [](deserializer& d) { d.decoder().end_inline_object(); }, "Not an end marker."},
        {header + "\xF0", [](deserializer& d) { d.decoder().begin_array(); }, "Not an array."},
        {header + "\xF0", [](deserializer& d) { d.decoder().end_array(); }, "Not an end marker."},
        {header + "\xE0\x05", [](deserializer& d) { d.decoder().read_string(); },
         "Invalid string reference."},
        {header + "\xB1x", [](deserializer& d) { d.decoder().read_string(); }, "Not a string."},
        {header + "\xA1x", [](deserializer& d) { d.decoder().peek_field_name(); }, "Not a string."},
        {header + "\xB1x", [](deserializer& d) { d.decoder().expect_field_name(qstring("y")); },
         "unexpected field name:y"},
        {header + "\xAF\x88\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
         [](deserializer& d) { d.decoder().read_string(); }, "Attempt to read past end of stream."},
        {header + "\xF6\xA4node\x01\xE3\x05\xFF", [](deserializer& d) { d.read_object_ptr(); },
         "vector::at out of range"},
        {header + "\xF6\xA5other\xFF", [](deserializer& d) { d.read_object_ptr(); }, "invalid class id"},
        {header + std::string(11, '\x01') + bytes({0x82, 0x01, 0x00}),
         [](deserializer& d) {
             brightloom::color_transform t;
             d >> t;
         },
         "Unsigned integer out of range for type"},
    };
    // Each case builds its deserializer and runs its read inside message_of, and the text it
    // returns must equal the expected message.
    for (const auto& c : cases) {
        EXPECT_EQ(message_of([&] {
                      deserializer in(c.document, "id");
                      c.what(in);
                  }),
                  c.message)
            << c.message;
    }
}

TEST_F(crss_form_test, a_peeked_field_name_leaves_the_table_as_it_was) {
    // The name is written once; the second read_field_name gets "w" only if the peek left no extra
    // entry in the string table, and the decoder must then be at its end.
    deserializer in(header + "\xB1w" + bytes({0xE1, 0x01}), "id");
    EXPECT_EQ(in.decoder().peek_field_name(), qstring("w"));
    EXPECT_EQ(in.decoder().read_field_name(), qstring("w"));
    EXPECT_EQ(in.decoder().read_field_name(), qstring("w"));
    EXPECT_TRUE(in.decoder().is_end());
}

TEST_F(crss_form_test, reading_allows_1000_levels) {
    for (const int levels : {1000, 1001}) {
        // Builds levels objects, each nested in the one before, then closes them one byte per
        // level; 1000 levels must read and 1001 must fail with the depth message.
        std::string objects = header;
        for (int i = 0; i < levels; ++i)
            objects += i == 0 ? std::string("\xF6\xA4node") + '\0' : bytes({0xF6, 0xE0, 0x01, 0x00});
        objects += "\xF0" + std::string(levels, '\xFF');
        deserializer in(objects, "id");
        if (levels == 1000)
            EXPECT_TRUE(in.read_object_ptr());
        else
            EXPECT_EQ(message_of([&] { in.read_object_ptr(); }), "Maximum nesting depth exceeded.");
    }
}

} // namespace
} // namespace corvane::test
