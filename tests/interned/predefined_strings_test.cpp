/*
 * Checks the fixed table of predefined strings behind qstring: that chosen ids and texts map to
 * each other in both directions, that every position from 0 to the count round-trips through
 * qstring, and that a text outside the table gets an id past its end.
 */
#include "interned/predefined_strings.h"
#include "util/qstring.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(PredefinedStrings, TableHasTheFixedIds) {
    EXPECT_EQ(predefined_string_count, 1263);
    const struct {
        int id;
        const char* text;
    } rows[] = {{0, ""},      {1, "name"},   {38, "magnitute_squared"}, {457, "R"},    {458, "r"},
                {459, "L"},   {460, "l"},    {115, "ride_jump0"},       {328, "jump0"}, {360, "dh0"},
                {361, "dh1"}, {444, "dh"},   {531, "bg"},               {1262, "turn_number"}};
    for (const auto& r : rows) {
        EXPECT_EQ(qstring(r.id).str(), r.text) << r.id;
        EXPECT_EQ(qstring(std::string(r.text)).id(), r.id) << r.text;
    }
    // A default qstring equals id 0, the empty text at the table's start.
    EXPECT_EQ(qstring(0), qstring());
}

TEST(PredefinedStrings, EveryPositionHoldsItsOwnId) {
    for (int id = 0; id < predefined_string_count; ++id) {
        const qstring s(id);
        ASSERT_EQ(s.id(), id);
        ASSERT_EQ(s.str(), predefined_strings[id]);
    }
}

TEST(PredefinedStrings, RunTimeTextsGetIdsAfterTheTable) {
    // Ids below the count belong to the table, so a new text cannot take one.
    EXPECT_GE(qstring("predefined-test-not-in-table").id(), predefined_string_count);
}

} // namespace
} // namespace corvane
