/*
 * Checks that string_cache::get returns the same qstring as one built directly from the text. The
 * texts include repeated, empty, NUL-containing and long texts, plus thousands of one-off texts
 * mixed in between keys that keep coming back.
 */
#include "core/sser/string_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace corvane::sser {
namespace {

TEST(sser_string_cache, gives_the_interned_string_of_every_text) {
    string_cache cache;
    const std::string long_text(40, 'x');
    // The explicit length keeps the NUL inside "a\0b"; without it the view would end after "a".
    const std::string_view texts[] = {"key", "", "key", std::string_view("a\0b", 3), long_text, "key", long_text};
    // Three rounds make the later lookups meet texts the cache has already seen.
    for (int round = 0; round < 3; ++round) {
        for (const std::string_view text : texts)
            EXPECT_EQ(cache.get(text), qstring(std::string(text))) << text;
    }
}

TEST(sser_string_cache, many_distinct_texts_between_repeated_ones_change_no_result) {
    // More one-off texts than the table has places, around keys that keep coming back.
    string_cache cache;
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(cache.get("name"), qstring("name"));
        const std::string once = "once-" + std::to_string(i);
        EXPECT_EQ(cache.get(once), qstring(once));
        EXPECT_EQ(cache.get("id"), qstring("id"));
    }
}

} // namespace
} // namespace corvane::sser
