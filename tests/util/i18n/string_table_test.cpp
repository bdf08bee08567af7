/*
 * Tests string_table reading a catalogue compiled by msgfmt through bin_istream. Whole entries are
 * stored under their full keys, and both byte orders give one table. A lookup that misses returns
 * its argument. A bad magic or revision logs one error, while offsets, lengths or a cut that run
 * outside the data throw parse_error. The fixture compiles the French catalogue once per suite in
 * both orders; damaged inputs are copies of the little-endian one with a single 32-bit field
 * replaced.
 */
#include "util/i18n/string_table.h"

#include "util/exception.h"
#include "util/logger.h"

#include "util/i18n/catalogue.h"

#include <boost/exception/get_error_info.hpp>
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

class StringTable : public testing::Test {
protected:
    // Both compiled catalogues are built once for the whole suite and only read by the tests;
    // TearDownTestSuite frees them.
    static void SetUpTestSuite() {
        little_ = new std::string(corvane::test::compile_catalogue(corvane::test::french_po, false));
        big_ = new std::string(corvane::test::compile_catalogue(corvane::test::french_po, true));
    }
    static void TearDownTestSuite() {
        delete little_;
        delete big_;
    }

    // Reads a little-endian 32-bit word: the loop starts at the highest byte so byte 0 ends up
    // lowest, e.g. bytes 20 00 00 00 give 32.
    static std::uint32_t word_at(const std::string& bytes, std::size_t pos) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(k)]);
        return v;
    }

    // The little-endian catalogue with one 32-bit field replaced.
    static std::string patched(std::size_t pos, std::uint32_t value) {
        // Writes the value low byte first over pos to pos + 3, which must lie inside the
        // catalogue.
        std::string bytes = *little_;
        for (int k = 0; k < 4; ++k)
            bytes[pos + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
        return bytes;
    }

    static std::string* little_;
    static std::string* big_;
};

std::string* StringTable::little_ = nullptr;
std::string* StringTable::big_ = nullptr;

TEST_F(StringTable, ReadsEveryEntryOfACatalogue) {
    const string_table table = corvane::test::read_catalogue(*little_);
    EXPECT_EQ(table.language(), qstring("fr"));
    EXPECT_EQ(table.translations().size(), 6u);
    EXPECT_EQ(table.translate(qstring("Open")), qstring("Ouvrir"));
    // The count only matters for plural entries, so 7 still gives the plain translation.
    EXPECT_EQ(table.translate(qstring("Close"), 7), qstring("Fermer"));
    EXPECT_EQ(table.translate(std::string("%1; was here")), "%1; était là");
    // Whole entries are stored: the plural entry only under its full key, the header under "".
    EXPECT_EQ(table.translate(std::string("apple")), "apple");
    // A plural entry is keyed by its singular and plural joined by a NUL byte, and its translation
    // joins both forms the same way, so the singular alone misses.
    EXPECT_EQ(table.translate(std::string("apple\0apples", 12)), std::string("pomme\0pommes", 12));
    EXPECT_NE(table.translations().at(qstring()).str().find("Plural-Forms"), std::string::npos);
    // The header sits under the empty key in the map, but translate of an empty string does not
    // return it.
    EXPECT_EQ(table.translate(qstring()), qstring());
}

TEST_F(StringTable, BothByteOrdersGiveTheSameTable) {
    // ASSERT stops the test unless msgfmt wrote the first four bytes in the order requested.
    ASSERT_EQ(little_->substr(0, 4), "\xDE\x12\x04\x95");
    ASSERT_EQ(big_->substr(0, 4), "\x95\x04\x12\xDE");
    EXPECT_TRUE(corvane::test::read_catalogue(*little_).translations() == corvane::test::read_catalogue(*big_).translations());
}

TEST_F(StringTable, UntranslatedTextComesBackAsTheSameObject) {
    const string_table table = corvane::test::read_catalogue(*little_);
    const qstring missing("Not in the catalogue");
    // Compared by address: a missing entry, an empty string and a lookup in a default table all
    // hand back the very object passed in.
    EXPECT_EQ(&table.translate(missing), &missing);
    EXPECT_EQ(&table.translate(missing, 2), &missing);
    const qstring empty;
    EXPECT_EQ(&table.translate(empty), &empty);
    EXPECT_EQ(&string_table().translate(missing), &missing);
}

TEST_F(StringTable, DefaultTableIsEmptyWithNoLanguage) {
    const string_table table;
    EXPECT_TRUE(table.translations().empty());
    EXPECT_EQ(table.language(), qstring());
    EXPECT_EQ(table.translate(std::string("Open")), "Open");
}

TEST_F(StringTable, BadMagicOrRevisionLogsOneErrorAndLeavesTheTableEmpty) {
    const struct {
        std::size_t pos;
        std::uint32_t value;
        const char* line;
    } cases[] = {
        {0, 0x950412DF, "String table missing magic number."},
        {4, 1, "Unsupported string table version number: 1"},
    };
    // Field 0 is the magic number and field 4 the revision; either one rejected leaves an empty
    // table that still keeps its language, with exactly one error logged.
    for (const auto& c : cases) {
        corvane::test::log_capture sink;
        const string_table table = corvane::test::read_catalogue(patched(c.pos, c.value));
        EXPECT_TRUE(table.translations().empty());
        EXPECT_EQ(table.language(), qstring("fr"));
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].first, log_level::error);
        EXPECT_EQ(sink.lines[0].second, c.line);
    }
}

TEST_F(StringTable, FieldsPointingOutsideTheDataFailAsParseErrors) {
    // Offsets 12 and 16 hold where the original and translation tables start. Each table entry is
    // a length then an offset, so +4 is the first string's offset, and +8 and +12 are the second
    // string's length and offset.
    const std::uint32_t originals = word_at(*little_, 12);
    const std::uint32_t translations = word_at(*little_, 16);
    const auto size = static_cast<std::uint32_t>(little_->size());
    // At 8 bytes per table entry, size / 8 entries fill the whole file on their own, leaving no
    // room past the header for either table.
    const struct {
        std::size_t pos;
        std::uint32_t value;
    } cases[] = {
        {8, 0x20000000},               // string count far beyond the data
        {8, size / 8},                 // string count just beyond the data
        {12, size},                    // original table past the end
        {16, 0xFFFFFFF8},              // translation table offset wraps in 32 bits
        {originals, size},             // a string longer than the data
        {originals + 4, size + 1},     // the empty header string starting past the end
        {originals + 12, size},        // a string starting at the end
        {originals + 12, 0xFFFFFFFF},  // a string whose end wraps in 32 bits
        {translations + 8, size - 2},  // a translation running over the end
        {translations + 12, size - 1}, // a translation one byte too long
    };
    for (const auto& c : cases) {
        const std::string bytes = patched(c.pos, c.value);
        try {
            corvane::test::read_catalogue(bytes);
            ADD_FAILURE() << "no failure for field " << c.pos << " = " << c.value;
        } catch (const parse_error& e) {
            // Each parse_error must carry both a description and the stream position.
            EXPECT_NE(boost::get_error_info<error_description_info>(e), nullptr);
            EXPECT_NE(boost::get_error_info<stream_pos_info>(e), nullptr);
        }
    }
}

TEST_F(StringTable, ACatalogueCutAnywhereFailsOrIsComplete) {
    const auto whole = corvane::test::read_catalogue(*big_).translations();
    // Every prefix of the catalogue must either throw parse_error or give the complete table,
    // never a partial one.
    for (std::size_t length = 0; length < big_->size(); ++length) {
        try {
            EXPECT_TRUE(corvane::test::read_catalogue(big_->substr(0, length)).translations() == whole) << length;
        } catch (const parse_error&) {
        }
    }
    // Cutting just 2 bytes, keeping only 2, or passing nothing at all must each fail.
    EXPECT_THROW(corvane::test::read_catalogue(big_->substr(0, big_->size() - 2)), parse_error);
    EXPECT_THROW(corvane::test::read_catalogue(big_->substr(0, 2)), parse_error);
    EXPECT_THROW(corvane::test::read_catalogue(""), parse_error);
}

} // namespace
} // namespace corvane
