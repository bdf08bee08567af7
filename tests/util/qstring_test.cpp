/*
 * Tests qstring, an interned string handle. Equal texts share one entry, which holds an id and a
 * stored hash, and an entry is released when its last handle goes. The tests cover the empty text
 * as entry 0, hash values, how ids are spent and not reused, moves, byte handling, concatenation,
 * ordering, quoting, iteration by code point and std::hash.
 */
#include "util/qstring.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvane {
namespace {

TEST(Qstring, EveryFormOfTheEmptyTextIsEntryZero) {
    // Default construction, an empty literal, a null pointer and an empty std::string all give the
    // same entry.
    const qstring forms[] = {qstring(), qstring(""), qstring(static_cast<const char*>(nullptr)), qstring(std::string())};
    for (const qstring& s : forms) {
        EXPECT_EQ(s.id(), 0);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_EQ(s.hash(), 0u);
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(s, forms[0]);
    }
}

TEST(Qstring, HashTakesBytesAsSigned) {
    EXPECT_EQ(qstring_hash(""), 0u);
    // Fixed values pin the hash function, including for a byte with the high bit set. hash() on a
    // handle returns the same stored number.
    EXPECT_EQ(qstring_hash("abc"), 0xA16FB515711u);
    EXPECT_EQ(qstring_hash("\xE9"), 0x9E3779A2u);
    EXPECT_EQ(qstring("abc").hash(), 0xA16FB515711u);
}

TEST(Qstring, InterningSharesEntriesAndSpendsIdsOnlyForNewTexts) {
    const qstring name("name");
    // The test expects "name" to hold id 1 before any test interns it.
    EXPECT_EQ(name.id(), 1);
    EXPECT_EQ(name, qstring(1));
    const qstring a("qstring-test-new-a");
    const qstring b(std::string("qstring-test-new-b"));
    EXPECT_GE(a.id(), 1263);
    // New texts take consecutive ids. Interning a text again returns its existing entry and spends
    // no id.
    EXPECT_EQ(b.id(), a.id() + 1);
    EXPECT_EQ(qstring("qstring-test-new-a"), a);
    EXPECT_EQ(qstring("qstring-test-new-a").id(), a.id());
}

TEST(Qstring, ReleasedEntriesComeBackWithANewId) {
    int first_id;
    {
        const qstring once("qstring-test-released");
        first_id = once.id();
    }
    const qstring again("qstring-test-released");
    // Once the last handle is gone the entry is released. Interning the text again makes a new
    // entry with a higher id.
    EXPECT_GT(again.id(), first_id);
}

TEST(Qstring, MovingHandsTheEntryOverAndLeavesTheEmptyString) {
    int id;
    {
        qstring from(std::string("qstring-test-moved"));
        id = from.id();
        qstring to(std::move(from));
        EXPECT_TRUE(from.empty());
        // A moved-from handle becomes the empty string.
        EXPECT_EQ(from.id(), 0);
        EXPECT_EQ(to.id(), id);
        qstring assigned("qstring-test-moved-old");
        assigned = std::move(to);
        EXPECT_EQ(assigned.id(), id);
        // Move assignment swaps: to now holds the old text of assigned.
        EXPECT_EQ(to, qstring("qstring-test-moved-old"));
        // One handle is left of each entry: the moves counted nothing twice.
        EXPECT_EQ(qstring("qstring-test-moved").id(), id);
    }
    // assigned, the last handle, is gone, so the entry was released and comes back with a new id.
    EXPECT_GT(qstring("qstring-test-moved").id(), id);
}

TEST(Qstring, TheEmptyStringOutlivesAnyNumberOfHandles) {
    {
        std::vector<qstring> handles(1000);
        // Entry 0 is copied, moved and assigned a thousand times over and must never be released.
        for (qstring& h : handles) {
            qstring moved = std::move(h);
            h = qstring("");
            h = moved;
        }
    }
    EXPECT_TRUE(qstring().empty());
    EXPECT_EQ(qstring(std::string()).id(), 0);
    EXPECT_EQ(qstring().str(), "");
}

TEST(Qstring, EmbeddedNulIsKeptByStringAndCutByPointer) {
    const qstring with_nul(std::string("a\0b", 3));
    EXPECT_EQ(with_nul.size(), 3u);
    EXPECT_NE(with_nul, qstring("a"));
    // The const char* form stops at the first NUL, while the std::string form keeps all three
    // bytes.
    EXPECT_EQ(qstring("a\0b"), qstring("a"));
    EXPECT_EQ(qstring("\x80")[0], static_cast<char>(0x80));
}

TEST(Qstring, ConcatenationAndUnderscoreJoin) {
    const qstring x("x");
    EXPECT_EQ(qstring() + x, x);
    EXPECT_EQ(x + qstring(), x);
    EXPECT_EQ(qstring("ab") + qstring("cd"), qstring("abcd"));
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } rows[] = {{"a", "b", "a_b"}, {"a", "", "a_"}, {"", "b", "_b"}, {"", "", "_"}};
    for (const auto& r : rows)
        EXPECT_EQ((qstring(r.a) - qstring(r.b)).str(), r.joined);
}

TEST(Qstring, OrdersByUnsignedBytes) {
    EXPECT_LT(qstring("a"), qstring("ab"));
    EXPECT_LT(qstring("ab"), qstring("b"));
    // A 0x80 byte sorts after 'a', so bytes compare as unsigned.
    EXPECT_LT(qstring("xa"), qstring("x\x80"));
    EXPECT_GE(qstring("b"), qstring("b"));
    EXPECT_FALSE(qstring("b") < qstring("b"));
    std::map<qstring, int> sorted{{qstring("b"), 2}, {qstring("a"), 1}};
    EXPECT_EQ(sorted.begin()->first, qstring("a"));
}

TEST(Qstring, QuoteEscapes) {
    const struct {
        std::string text;
        char q;
        bool raw;
        std::string quoted;
    } rows[] = {
        {"\"hi\\\n\t", '"', true, R"("\"hi\\\n\X09")"},
        {"\xC3\xA9", '"', true, R"("\Xc3\Xa9")"},
        {"\xC3\xA9", '"', false, R"("\xe9")"},
        {"\xE2\x82\xAC", '"', false, R"("\u20ac")"},
        {"\xF0\x9F\x98\x80", '"', false, R"("\U0001f600")"},
        {"\x7F", '"', true, R"("\X7f")"},
        {"\x7F", '"', false, R"("\x7f")"},
        {"'a\"", '\'', true, R"('\'a"')"},
        {"", '"', true, R"("")"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(qstring(r.text).quote(r.q, r.raw).str(), r.quoted) << r.text;
    // A cut-off UTF-8 sequence throws in the decoding, non-raw mode.
    EXPECT_ANY_THROW(qstring("\xC3").quote('"', false));
}

TEST(Qstring, IteratesCodePointsAndPrintsText) {
    const qstring s("a\xC3\xA9\xE2\x82\xAC");
    std::u32string points;
    // Iteration decodes UTF-8 and yields one char32_t per code point.
    for (const char32_t c : s)
        points.push_back(c);
    EXPECT_EQ(points, U"a\u00E9\u20AC");
    std::ostringstream out;
    out << s;
    // Printing writes the bytes unchanged.
    EXPECT_EQ(out.str(), s.str());
}

TEST(Qstring, HashedContainersUseTheStoredHash) {
    std::unordered_set<qstring> set{qstring("one"), qstring("two"), qstring("one")};
    EXPECT_EQ(set.size(), 2u);
    // std::hash returns the stored hash, which is the value qstring_hash gives.
    EXPECT_EQ(std::hash<qstring>()(qstring("abc")), 0xA16FB515711u);
}

} // namespace
} // namespace corvane
