#include "util/fs/fresh_file.h"

#include "fs_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane::fs {
namespace {

TEST(FreshFileNames, NameTheirTargetExactly) {
    const struct {
        const char* name;
        std::optional<std::string> target;
    } cases[] = {
        {"save.new.0123456789abcdef", "save"},
        {"save.bak.new.00ff", "save.bak"},
        {"save.new.1234", "save"},
        {"save.new", "save"},
        {"a.new.b.new.1", "a.new.b"},
        {"save.new.0123456789abcdef0", std::nullopt},
        {"save.new.ABCD", std::nullopt},
        {"save.new.xyz", std::nullopt},
        {"save.new.", std::nullopt},
        {"save.newer", std::nullopt},
        {"save.new.1.bak", std::nullopt},
        {".new.1", std::nullopt},
        {"save", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fresh_file_target(c.name), c.target) << c.name;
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
        EXPECT_EQ(fresh_file_target(std::filesystem::path(unused.path()).filename()), "target");
        ASSERT_EQ(unused.write("dropped"), synced_write_result::done);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"target"});
    fresh_file used(at("target"));
    ASSERT_EQ(used.write("new"), synced_write_result::done);
    ASSERT_TRUE(used.replace_target());
    EXPECT_EQ(get("target"), "new");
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

    EXPECT_FALSE(remove_if_stale(running.path()));
    EXPECT_TRUE(remove_if_stale(at("save.new.00aa")));
    EXPECT_FALSE(remove_if_stale(at("save.new.00bb")));
    EXPECT_FALSE(remove_if_stale(at("save.new.00cc")));
    EXPECT_FALSE(on_disk("save.new.00aa"));
    EXPECT_TRUE(std::filesystem::is_symlink(at("save.new.00bb")));
    EXPECT_EQ(get("elsewhere"), "someone's");
    EXPECT_TRUE(running.replace_target());
    EXPECT_EQ(get("save"), "being written");
}

TEST_F(FreshFile, WhenEveryNameIsTakenItSaysSo) {
    set_fresh_name_source([] { return std::uint64_t(0xAB); });
    put("save.new.00000000000000ab", "another writer's");
    const fresh_file blocked(at("save"));
    EXPECT_FALSE(blocked.is_open());
    EXPECT_EQ(blocked.error(), std::errc::file_exists);
    EXPECT_EQ(get("save.new.00000000000000ab"), "another writer's");
}

} // namespace
} // namespace corvane::fs
