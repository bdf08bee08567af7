/*
 * Tests the save stream. serializer writes a header with the format tag, version and stream id,
 * then integers in a variable-length form, strings, values and object references, and deserializer
 * reads them back in the same order. Each object is written once and later references point back
 * to it, so sharing and cycles survive a round trip. Later tests feed damaged or too-deep input
 * and check each error text, the nesting limits on both sides, logging for unknown or unregistered
 * classes, and that a failed load releases every half-built object.
 */
#include "game/script/deserializer.h"
#include "game/script/list_object.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/script/string_object.h"
#include "game/script/value.h"

#include "expect_error.h"
#include "save_stream_objects.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using corvane::test::expect_error;
using corvane::test::failing_node;
using corvane::test::lifetime;
using corvane::test::log_capture;
using corvane::test::test_node;

// Casts each int to char, so the values become the string's bytes.
std::string bytes(std::initializer_list<int> list) {
    std::string text;
    for (const int b : list)
        text += static_cast<char>(b);
    return text;
}

// The exact header an empty savegame stream produces; the tests compare bodies after cutting it
// off.
const std::string savegame_header = std::string("ilseas_quest") + bytes({0, 0, 0, 0x14, 8}) + "savegame";

// A stream with the given body, written through a serializer.
std::string stream(const std::function<void(serializer&)>& body, const std::string& id = "savegame") {
    // The header goes into out at construction, so out holds it even when body writes nothing.
    std::string out;
    serializer s(out, id);
    body(s);
    return out;
}

// Assumes a savegame header; a stream written with another id has a header of a different length.
std::string body_of(const std::string& written) { return written.substr(savegame_header.size()); }

ptr<object> list_of(std::initializer_list<value> items) { return ptr<object>(new list_object(value_vector(items))); }

// The dynamic_cast of a reference throws std::bad_cast if the value holds another class, which
// fails the test.
const list_object& as_list(const value& v) { return dynamic_cast<const list_object&>(*v.to_object_ptr()); }

// Throws the deserializer's error text, if any, as a test failure message.
void expect_load_error(const std::string& in, const std::string& text, const std::function<void(deserializer&)>& read) {
    // The deserializer is built inside the lambda because a damaged header throws from its
    // constructor.
    expect_error<deserializer::error>(
        [&] {
            deserializer d(in, "savegame");
            read(d);
        },
        text);
}

TEST(SaveStream, HeaderNamesTheFormatAndTheStream) {
    EXPECT_EQ(stream([](serializer&) {}), savegame_header);
    deserializer d(savegame_header, "savegame");
    // A remaining() of 0 shows the header is the whole stream.
    EXPECT_EQ(d.version, 20);
    EXPECT_EQ(d.remaining(), 0u);
}

// Each number must write exactly the listed bytes and read back to itself with nothing left over.
// The unsigned types of 64 below write the same bytes as the int 64.
TEST(SaveStream, IntegersUseTheShortestSignedForm) {
    const std::pair<int, std::string> table[] = {
        {0, bytes({0x00})},
        {63, bytes({0x3F})},
        {64, bytes({0xC0, 0x00})},
        {100, bytes({0xE4, 0x00})},
        {127, bytes({0xFF, 0x00})},
        {128, bytes({0x80, 0x01})},
        {300, bytes({0xAC, 0x02})},
        {8192, bytes({0x80, 0xC0, 0x00})},
        {-1, bytes({0x7F})},
        {-64, bytes({0x40})},
        {-65, bytes({0xBF, 0x7F})},
        {-8192, bytes({0x80, 0x40})},
        {INT_MAX, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07})},
        {INT_MIN, bytes({0x80, 0x80, 0x80, 0x80, 0x78})},
    };
    for (const auto& [number, encoded] : table) {
        SCOPED_TRACE(number);
        const std::string written = stream([&](serializer& s) { s << number; });
        EXPECT_EQ(body_of(written), encoded);
        deserializer d(written, "savegame");
        int read = 0;
        d >> read;
        EXPECT_EQ(read, number);
        EXPECT_EQ(d.remaining(), 0u);
    }
    EXPECT_EQ(body_of(stream([](serializer& s) { s << 64u << static_cast<unsigned short>(64) << 64ul; })),
              bytes({0xC0, 0x00, 0xC0, 0x00, 0xC0, 0x00}));
}

// Items are read in the order written. The read types need not match the written ones: the last
// item is written as long long and read as long.
TEST(SaveStream, EveryItemKindReadsBack) {
    const std::string written = stream([](serializer& s) {
        s << true << 'a' << static_cast<unsigned char>(0xFE) << static_cast<short>(-300)
          << static_cast<unsigned short>(65535) << -5 << 4000000000u << -7000000000L << 18446744073709551615ull
          << std::string("ab") << static_cast<long long>(LLONG_MIN);
    });
    EXPECT_NE(written.find(bytes({0x02, 'a', 'b'})), std::string::npos);
    deserializer d(written, "savegame");
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short sh = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    std::string text;
    long min = 0;
    d >> b >> c >> uc >> sh >> us >> i >> ui >> l >> ul >> text >> min;
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(uc, 0xFE);
    EXPECT_EQ(sh, -300);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -7000000000L);
    EXPECT_EQ(ul, 18446744073709551615ul);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(min, LONG_MIN);
    EXPECT_EQ(d.remaining(), 0u);
}

// A bool byte counts as true when it is non-zero. read_varint keeps only the low 64 bits of a
// longer form, and an int read from a wider value keeps its low 32 bits.
TEST(SaveStream, ReadingEdgesOfTheFormat) {
    const std::string in = savegame_header + bytes({0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81,
                                                    0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    deserializer d(in, "savegame");
    bool b = false;
    d >> b;
    EXPECT_TRUE(b) << "any non-zero byte is true";
    EXPECT_EQ(d.read_varint(), 1ull << 63) << "bits past the 64th are dropped";
    int truncated = 0;
    d >> truncated;
    EXPECT_EQ(truncated, -1) << "cut to 32 bits";
}

// Reading into a value replaces what it held, whether an int or an object.
TEST(SaveStream, ValuesAreNumbersOrObjectReferences) {
    EXPECT_EQ(body_of(stream([](serializer& s) { s << value(-1); })), bytes({0x00, 0x7F}));
    EXPECT_EQ(body_of(stream([](serializer& s) { s << value("x"); })),
              bytes({0x01, 0x0D}) + "string_object" + bytes({0x01, 'x'}));
    const std::string written = stream([](serializer& s) { s << value(7) << value("seven"); });
    deserializer d(written, "savegame");
    value number("old");
    value text(3);
    d >> number >> text;
    EXPECT_TRUE(number.is_int());
    EXPECT_EQ(number.to_int(), 7);
    EXPECT_EQ(text.to_string(), "seven");
    EXPECT_NE(dynamic_cast<const string_object*>(text.to_object_ptr().get()), nullptr);
}

// shared is written in full first. The list's two references to it, and the second write of list,
// emit only back-references, and on reading both list slots and both list values resolve to the
// same objects.
TEST(SaveStream, SharedObjectsAreWrittenOnceAndKeepTheirIdentity) {
    const value shared("shared");
    const value list(list_of({shared, 5, shared}));
    const std::string written = stream([&](serializer& s) { s << shared << list << list; });
    EXPECT_EQ(body_of(written), bytes({0x01, 0x0D}) + "string_object" + bytes({0x06}) + "shared" + bytes({0x02, 0x0B}) +
                                    "list_object" + bytes({0x03, 0x01, 0x00, 0x05, 0x01, 0x02}));
    deserializer d(written, "savegame");
    value s1, l1, l2;
    d >> s1 >> l1 >> l2;
    EXPECT_EQ(l1.to_object_ptr(), l2.to_object_ptr());
    const list_object& items = as_list(l1);
    ASSERT_EQ(items.items().size(), 3u);
    EXPECT_EQ(items.items()[0].to_object_ptr(), s1.to_object_ptr());
    EXPECT_EQ(items.items()[2].to_object_ptr(), s1.to_object_ptr());
    EXPECT_EQ(items.items()[1].to_int(), 5);
}

// A list holding itself and a node linked to itself must both be written without looping, and read
// back with the link pointing at the newly built object.
TEST(SaveStream, CyclesComeBackAsCycles) {
    ptr<object> list = list_of({1});
    auto* const self = dynamic_cast<list_object*>(list.get());
    self->append(value(list));
    const ptr<object> node(new test_node(9, nullptr));
    dynamic_cast<test_node&>(*node).link = node;
    const std::string written = stream([&](serializer& s) {
        s << value(list);
        s.write_object_ptr(node);
    });
    EXPECT_EQ(body_of(written).substr(0, 15), bytes({0x01, 0x0B}) + "list_object" + bytes({0x02, 0x00}));
    // Cycles are broken right after writing so the originals can be freed.
    self->clear();
    dynamic_cast<test_node&>(*node).link = nullptr;

    deserializer d(written, "savegame");
    value read;
    d >> read;
    const ptr<object> node_read = d.read_object_ptr();
    const list_object& items = as_list(read);
    ASSERT_EQ(items.items().size(), 2u);
    EXPECT_EQ(items.items()[1].to_object_ptr(), read.to_object_ptr());
    auto& n = dynamic_cast<test_node&>(*node_read);
    EXPECT_EQ(n.number, 9);
    EXPECT_EQ(n.link, node_read);
    // Cycles are never freed by themselves; break them so the leak check stays meaningful.
    const_cast<list_object&>(items).clear();
    n.link = nullptr;
}

// Each row damages the header in one place: it is cut short, the tag is changed, the version is
// too high or has its top byte set, the id is changed, the final header byte is changed, or the
// stream was written for another id. A lower version is still accepted and reported.
TEST(SaveStream, DamagedHeadersAreRefused) {
    const std::string tag = "ilseas_quest";
    const std::pair<std::string, const char*> table[] = {
        {"ilseas_ques", "deserialization past end of stream"},
        {tag + bytes({0, 0, 0}), "deserialization past end of stream"},
        {"ilseas_quesT" + bytes({0, 0, 0, 0x14, 8}) + "savegame", "missing serialization header"},
        {tag + bytes({0, 0, 0, 0x15, 8}) + "savegame", "illegal serialization version"},
        {tag + bytes({0x80, 0, 0, 0, 8}) + "savegame", "illegal serialization version"},
        {tag + bytes({0, 0, 0, 0x14, 8}) + "savegamE", "serialization id mismatch"},
        {tag + bytes({0, 0, 0, 0x14, 9}) + "savegame", "deserialization past end of stream"},
        {stream([](serializer&) {}, "state_snapshot"), "serialization id mismatch"},
    };
    for (const auto& [in, text] : table) {
        SCOPED_TRACE(in);
        expect_load_error(in, text, [](deserializer&) {});
    }
    const std::string older_stream = tag + bytes({0, 0, 0, 0x13, 8}) + "savegame";
    deserializer older(older_stream, "savegame");
    EXPECT_EQ(older.version, 19);
}

TEST(SaveStream, DamagedBodiesAreRefused) {
    const auto read_value = [](deserializer& d) {
        value v;
        d >> v;
    };
    const auto read_string = [](deserializer& d) { d.read_string(); };
    const auto read_int = [](deserializer& d) {
        int i = 0;
        d >> i;
    };
    // A complete string value, reused below with one extra byte after it.
    const std::string written_string = body_of(stream([](serializer& s) { s << value("x"); }));
    struct damage {
        std::string body;
        const char* text;
        std::function<void(deserializer&)> read;
    };
    // Rows cover an integer with no end, strings longer than the bytes left, object codes that are
    // refused, and list and string objects that end before their contents.
    const damage table[] = {
        {bytes({0x80}), "deserialization past end of stream", read_int},
        {bytes({0x03, 'a', 'b'}), "deserialization past end of stream", read_string},
        {bytes({0x7F, 'a'}), "deserialization past end of stream", read_string},
        {bytes({0x02}), "illegal object code", read_value},
        {bytes({0x7F}), "illegal object code", read_value},
        {written_string + bytes({0x03}), "illegal object code", read_value},
        {bytes({0x01, 0x0B}) + "list_object" + bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0}),
         "deserialization past end of stream", read_value},
        {bytes({0x01, 0x0B}) + "list_object" + bytes({0x7F, 0, 0}), "deserialization past end of stream", read_value},
        {bytes({0x01, 0x0B}) + "list_object" + bytes({0x02, 0x00, 0x01}), "deserialization past end of stream",
         read_value},
        {bytes({0x01, 0x0D}) + "string_object", "deserialization past end of stream", read_value},
    };
    for (const damage& d : table) {
        SCOPED_TRACE(d.body);
        expect_load_error(savegame_header + d.body, d.text, [&](deserializer& in) {
            // This row must first read the valid string, so that the extra byte is read as the
            // second value.
            if (d.body == written_string + bytes({0x03})) {
                value first;
                in >> first;
            }
            d.read(in);
        });
    }
    const std::string short_body = savegame_header + bytes({1, 2});
    deserializer d(short_body, "savegame");
    unsigned char out[3] = {9, 9, 9};
    // A short read throws before copying, so the buffer keeps its old bytes. A read that fits then
    // succeeds from the same position.
    EXPECT_THROW(d.read_bytes(out, 3), deserializer::error);
    EXPECT_EQ(out[0], 9) << "nothing copied";
    d.read_bytes(out, 2);
    EXPECT_EQ(out[1], 2);
}

// The unknown class name is logged at error level before the load fails.
TEST(SaveStream, AnUnknownClassIdIsLoggedAndRefused) {
    const log_capture log;
    expect_load_error(savegame_header + bytes({0x01, 0x03}) + "foo", "invalid class id", [](deserializer& d) {
        value v;
        d >> v;
    });
    EXPECT_EQ(log.lines, (std::vector<std::pair<log_level, std::string>>{{log_level::error, "Invalid class id: 'foo'"}}));
}

// Each enclosing write logs one line as the error passes out: the inner object, then its value,
// then the list, then its value, before the exception reaches the caller.
TEST(SaveStream, AnUnregisteredClassCannotBeWritten) {
    const log_capture log;
    const ptr<object> outsider(new corvane::test::stranger);
    const value list(list_of({2, value(outsider)}));
    std::string out;
    serializer s(out, "savegame");
    try {
        s << list;
        ADD_FAILURE() << "an unregistered class was written";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Attempt to serialize non-serializable object, class '", 0), 0u)
            << e.what();
    }
    const std::vector<std::string> lines = log.texts();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("Error occurred while serializing object <object of class ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error occurered while serializing value <object of class ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Error occurred while serializing object [2, <object of class ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("Error occurered while serializing value [2, ", 0), 0u) << lines[3];
}

// new objects, each holding the next: a list whose only item is the next list.
std::string nested_lists(int depth) {
    // For each level, writes a number, the class id, and 1 (or 0 at the deepest level), laid out
    // so each list's only item is the next list.
    return stream([&](serializer& s) {
        for (int level = 1; level <= depth; ++level) {
            s.write_unsigned(static_cast<unsigned>(level));
            s << "list_object" << (level < depth ? 1u : 0u);
        }
    });
}

TEST(SaveStream, NestingIsLimited) {
    // Exactly max_open_objects levels load and can be written back, and one level more is refused
    // on reading.
    const int limit = deserializer::max_open_objects;
    {
        const std::string in = nested_lists(limit);
        deserializer d(in, "savegame");
        value deepest;
        d >> deepest;
        EXPECT_EQ(d.remaining(), 0u);
        std::string ignored;
        serializer s(ignored, "savegame");
        EXPECT_NO_THROW(s << deepest);
    }
    expect_load_error(nested_lists(limit + 1), "object nesting too deep", [](deserializer& d) {
        value v;
        d >> v;
    });

    // Nodes print briefly, so the line logged per level stays cheap.
    ptr<object> deeper;
    // max_open_objects + 1 nested nodes are one more than the serializer allows. Each level the
    // error passes logs one line, max_open_objects in all.
    for (int level = 0; level <= serializer::max_open_objects; ++level)
        deeper = ptr<object>(new test_node(level, deeper));
    const log_capture log;
    std::string out;
    serializer s(out, "savegame");
    expect_error<std::runtime_error>([&] { s.write_object_ptr(deeper); }, "object nesting too deep");
    EXPECT_EQ(log.count(log_level::error), static_cast<std::size_t>(serializer::max_open_objects));
}

// The cases are: a node that fails on its own, one that fails after reading a list, a failing node
// reached again through a cycle, the outer list that holds it, and a stream that loads.
TEST(SaveStream, ALoadThatFailsReleasesEverythingOnce) {
    const auto node = [](ptr<object> link, bool fail) { return ptr<object>(new failing_node(std::move(link), fail)); };
    ptr<object> outer = list_of({});
    // The failing node's child list refers back to the failing node and to the outer list.
    ptr<object> failing = node(nullptr, true);
    ptr<object> child = list_of({value(failing), value(outer), value("x")});
    dynamic_cast<failing_node&>(*failing).link = child;
    dynamic_cast<list_object&>(*outer).append(value(failing));
    const std::vector<ptr<object>> cases = {node(nullptr, true), node(list_of({1, "y"}), true), failing, outer,
                                            list_of({value(node(nullptr, false)), value("z")})};
    std::vector<std::string> streams;
    for (const ptr<object>& c : cases)
        streams.push_back(stream([&](serializer& s) { s.write_object_ptr(c); }));
    dynamic_cast<list_object&>(*outer).clear();
    dynamic_cast<failing_node&>(*failing).link = nullptr;
    // Counted after the originals' cycles are broken, so only objects created by the loads can
    // change the count.
    const int alive_before = lifetime::alive;

    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expect_error<std::runtime_error>(
            [&] {
                deserializer d(streams[i], "savegame");
                d.read_object_ptr();
            },
            "load refused");
        // Every half-built object the failed load created must be gone by now.
        EXPECT_EQ(lifetime::alive, alive_before);
    }
    // A stream whose objects load: the failing flag is clear.
    deserializer d(streams[4], "savegame");
    EXPECT_NO_THROW(d.read_object_ptr());
}

// save alone omits the leading byte that read_object_ptr expects, so that byte is put in front
// before loading.
TEST(SerializableClass, StringsSaveTheirClassIdBeforeTheText) {
    std::string out;
    serializer s(out, "savegame");
    string_object("hi").save(s);
    EXPECT_EQ(body_of(out), bytes({0x0D}) + "string_object" + bytes({0x02}) + "hi");
    const std::string in = savegame_header + bytes({0x01}) + body_of(out);
    deserializer d(in, "savegame");
    const ptr<object> loaded = d.read_object_ptr();
    EXPECT_EQ(dynamic_cast<const string_object&>(*loaded).text(), "hi");
}

// leaf is reached first through root's link and then written on its own, and it must come back as
// the same object.
TEST(SerializableClass, ClassesOfTheGameRoundTrip) {
    const ptr<object> leaf(new test_node(-4, ptr<object>(new string_object("leaf"))));
    const ptr<object> root(new test_node(300, leaf));
    const std::string written = stream([&](serializer& s) {
        s.write_object_ptr(root);
        s.write_object_ptr(leaf);
    });
    deserializer d(written, "savegame");
    const ptr<object> root_read = d.read_object_ptr();
    const ptr<object> leaf_read = d.read_object_ptr();
    const auto& r = dynamic_cast<const test_node&>(*root_read);
    EXPECT_EQ(r.number, 300);
    EXPECT_EQ(r.link, leaf_read);
    EXPECT_EQ(dynamic_cast<const test_node&>(*leaf_read).number, -4);
    // Written again, the loaded graph gives the same bytes.
    EXPECT_EQ(stream([&](serializer& s) {
                  s.write_object_ptr(root_read);
                  s.write_object_ptr(leaf_read);
              }),
              written);
}

} // namespace
} // namespace corvane::tessera
