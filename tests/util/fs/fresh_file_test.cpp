/*
 * Tests for fresh_file, a temporary file written next to its target and then renamed over it.
 * fresh_file_target parses such names into the target and the naming form, and clock_random
 * supplies the random part when no other source is set. Further cases cover replacing or dropping
 * the target, the staleness check a cleaner relies on, and a clash with a name that is already
 * taken. The fixture's destructor resets the name source, so a fixed source set by one case does
 * not reach later ones.
 */
#include "util/fs/fresh_file.h"

#include "fs_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace corvane::fs {
namespace {

// This version's names end in exactly 16 lowercase hex digits; earlier versions' in a
// decimal process id or in ".new" alone.
TEST(FreshFileNames, NameTheirTargetAndForm) {
    const fresh_form current = fresh_form::current;
    const fresh_form older = fresh_form::older;
    const struct {
        const char* name;
        std::optional<std::string> target;
        fresh_form form;
    } cases[] = {
        {"save.new.0123456789abcdef", "save", current},
        {"save.bak.new.00000000000000ff", "save.bak", current},
        {"a.new.b.new.0000000000000001", "a.new.b", current},
        {"save.new.1234", "save", older},
        {"save.new.4194304", "save", older},
        {"save.new", "save", older},
        {"a.new.b.new.1", "a.new.b", older},
        {"save.bak.new.00ff", std::nullopt, current},
        {"save.new.bad", std::nullopt, current},
        {"save.new.deadbeef", std::nullopt, current},
        {"save.new.0123456789abcdef0", std::nullopt, current},
        {"save.new.0123456789ABCDEF", std::nullopt, current},
        {"save.new.12345678901", std::nullopt, current},
        {"save.new.xyz", std::nullopt, current},
        {"save.new.", std::nullopt, current},
        {"save.newer", std::nullopt, current},
        {"save.new.1.bak", std::nullopt, current},
        {".new.1", std::nullopt, current},
        {"save", std::nullopt, current},
    };
    for (const auto& c : cases) {
        const std::optional<fresh_file_name> fresh = fresh_file_target(c.name);
        EXPECT_EQ(fresh.has_value(), c.target.has_value()) << c.name;
        if (fresh && c.target) {
            EXPECT_EQ(fresh->target, *c.target) << c.name;
            EXPECT_EQ(fresh->form, c.form) << c.name;
        }
    }
}

// The names a sandbox without random numbers gets still differ from try to try.
TEST(FreshFileNames, TheClocksPartsDifferFromCallToCall) {
    constexpr int tries = 100000;
    std::unordered_set<std::uint64_t> parts;
    for (int i = 0; i < tries; ++i)
        parts.insert(clock_random());
    // All 100000 values must be distinct.
    EXPECT_EQ(parts.size(), std::size_t(tries));
}

class FreshFile : public testing::temp_folder_test {
protected:
    ~FreshFile() override { set_fresh_name_source(nullptr); }
};

TEST_F(FreshFile, ReplacesItsTargetOrIsGoneWithItsWriter) {
    put("target", "old");
    {
        fresh_file unused(at("target"));
        ASSERT_TRUE(unused.is_open());
        const std::optional<fresh_file_name> fresh = fresh_file_target(std::filesystem::path(unused.path()).filename());
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->target, "target");
        EXPECT_EQ(fresh->form, fresh_form::current);
        ASSERT_EQ(unused.write("dropped"), synced_write_result::done);
    }
    // Destroying a fresh_file without calling replace_target removes its temporary, so only the
    // target is left.
    EXPECT_EQ(entries(), std::vector<std::string>{"target"});
    fresh_file used(at("target"));
    ASSERT_EQ(used.write("new"), synced_write_result::done);
    ASSERT_TRUE(used.replace_target());
    EXPECT_EQ(get("target"), "new");
    // replace_target moves the temporary over the target, so no temporary is left behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"target"});
}

// A cleaner removes what a killed writer left, never a running writer's file, and never
// follows or removes what is not a plain file.
TEST_F(FreshFile, OnlyFilesWhoseWriterIsGoneAreStale) {
    fresh_file running(at("save"));
    ASSERT_TRUE(running.is_open());
    ASSERT_EQ(running.write("being written"), synced_write_result::done);
    put("save.new.00aa", "left by a killed writer");
    put("elsewhere", "someone's");
    std::filesystem::create_symlink(at("elsewhere"), at("save.new.00bb"));
    std::filesystem::create_directory(at("save.new.00cc"));

    // A file whose writer is still running is not stale.
    EXPECT_FALSE(remove_if_stale(running.path()));
    // A plain file left by no running writer is removed. The symlink and the folder are kept, and
    // the symlink's target is left untouched.
    EXPECT_TRUE(remove_if_stale(at("save.new.00aa")));
    EXPECT_FALSE(remove_if_stale(at("save.new.00bb")));
    EXPECT_FALSE(remove_if_stale(at("save.new.00cc")));
    EXPECT_FALSE(on_disk("save.new.00aa"));
    EXPECT_TRUE(std::filesystem::is_symlink(at("save.new.00bb")));
    EXPECT_EQ(get("elsewhere"), "someone's");
    // The check on the running writer's file did not disturb it, and that file can still replace
    // its target.
    EXPECT_TRUE(running.replace_target());
    EXPECT_EQ(get("save"), "being written");
}

TEST_F(FreshFile, WhenEveryNameIsTakenItSaysSo) {
    // With a fixed source every try yields the same name: 0xAB written as 16 hex digits,
    // "00000000000000ab".
    set_fresh_name_source([] { return std::uint64_t(0xAB); });
    put("save.new.00000000000000ab", "another writer's");
    const fresh_file blocked(at("save"));
    EXPECT_FALSE(blocked.is_open());
    EXPECT_EQ(blocked.error(), std::errc::file_exists);
    // The fresh_file reports file_exists instead of opening, and the file already using that name
    // keeps its contents.
    EXPECT_EQ(get("save.new.00000000000000ab"), "another writer's");
}

} // namespace
} // namespace corvane::fs
