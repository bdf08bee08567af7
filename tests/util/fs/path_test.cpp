/*
 * Exercises fs::path, a value that holds alternatives split on '|' and companions joined after
 * '&', each resolved to a node under a named root such as BASE, ROOT or PWD. The first tests cover
 * parsing, printing, appending and merging with no files behind them. path_files mounts two
 * memory_archive roots through scoped_root and checks how reads, writes, removals, listings and
 * stream opens walk the alternatives. native_paths maps real names in a temporary folder through
 * path_from_native.
 */
#include "util/exception.h"
#include "util/fs/file_stream.h"
#include "util/fs/path.h"

#include "fs_test_support.h"
#include "vfs_test_support.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/filesystem/operations.hpp>

#include <memory>

namespace corvane::fs {
namespace {

using testing::log_capture;
using testing::memory_archive;
using testing::scoped_root;

std::string file_name_of(const file_not_found& e) {
    const std::string* name = boost::get_error_info<file_name_info>(e);
    return name ? *name : "<none>";
}

TEST(path, text_is_cut_into_alternatives) {
    const struct {
        const char* text;
        const char* printed;
        std::size_t count;
    } cases[] = {
        {"", "", 0},
        {"|", "", 0},
        {"BASE/a|BASE/b|BASE/c", "BASE/a|BASE/b|BASE/c", 3},
        {"|BASE/a||BASE/b|", "BASE/a|BASE/b", 2},
        {"BASE/a|BASE/a|BASE/b|BASE/a", "BASE/a|BASE/b|BASE/a", 3},
        {"BASE/a b&c/./../", "BASE/a b&c/./../", 1},
        // A lone component that names no root has no node and is left out.
        {"FOO|BASE/a", "BASE/a", 1},
        {"FOO/x", "FOO/x", 1},
        {"ROOT", "ROOT", 1},
    };
    for (const auto& c : cases) {
        const path p(c.text);
        EXPECT_EQ(p.str(), c.printed) << c.text;
        EXPECT_EQ(p.alternatives().size(), c.count) << c.text;
        EXPECT_TRUE(p.companions().empty());
        // operator! is expected to be true exactly when no alternative is left, as with "" and
        // "|".
        EXPECT_EQ(!p, c.count == 0) << c.text;
    }
}

TEST(path, equal_texts_share_one_node) {
    const path a("BASE/a|BASE/b");
    const path b("BASE/b");
    EXPECT_EQ(a.alternatives()[1], b.alternatives()[0]);
}

TEST(path, appending_extends_every_alternative_in_place) {
    path p("BASE/a|BASE/b");
    path suffixed = p;
    p /= "x/y";
    EXPECT_EQ(p.str(), "BASE/a/x/y|BASE/b/x/y");
    suffixed += ".txt";
    EXPECT_EQ(suffixed.str(), "BASE/a.txt|BASE/b.txt");
    EXPECT_EQ((path("BASE/a") / "x").str(), "BASE/a/x");
}

TEST(path, appended_separators_are_plain_characters) {
    const path p = path("BASE/a|BASE/b") / "c|d&e";
    ASSERT_EQ(p.alternatives().size(), 2u);
    // The appended text stays one component: its '|' and '&' split nothing.
    EXPECT_EQ(p.alternatives()[0]->name(), "c|d&e");
    EXPECT_EQ(p.str(), "BASE/a/c|d&e|BASE/b/c|d&e");
}

TEST(path, alternatives_that_become_equal_merge) {
    path p("BASE/a|BASE/b");
    p = p.parent();
    EXPECT_EQ(p.str(), "BASE");
    // The parent of the root BASE is expected to be an empty path.
    EXPECT_TRUE(!p.parent());
    path q("BASE/a");
    q |= path("BASE/a|BASE/b");
    EXPECT_EQ(q.str(), "BASE/a|BASE/b");
}

TEST(path, companions_are_printed_after_ampersands_and_follow_appends) {
    path p = path("BASE/a|BASE/b") & path("ROOT/c");
    EXPECT_EQ(p.str(), "BASE/a|BASE/b&ROOT/c");
    p /= "f";
    EXPECT_EQ(p.str(), "BASE/a/f|BASE/b/f&ROOT/c/f");
    EXPECT_EQ(p.parent().str(), "BASE/a|BASE/b&ROOT/c");

    path q("PWD/x");
    q |= p;
    EXPECT_EQ(q.str(), "PWD/x|BASE/a/f|BASE/b/f&ROOT/c/f");
    path r("PWD/y");
    r &= q;
    // &= turns every alternative and companion of q into its own companion of r, in order after
    // r's own part.
    EXPECT_EQ(r.str(), "PWD/y&PWD/x&BASE/a/f&BASE/b/f&ROOT/c/f");
    EXPECT_FALSE(!(path() & path("PWD/z")));
}

TEST(path, a_path_can_be_joined_with_itself) {
    path p("BASE/a|BASE/b");
    p |= p;
    EXPECT_EQ(p.str(), "BASE/a|BASE/b|BASE/a|BASE/b");
    p &= p;
    // After |= the path has four alternatives, and &= with itself yields four companions.
    EXPECT_EQ(p.companions().size(), 4u);
}

TEST(path, extension_comes_from_the_first_alternatives_last_component) {
    const struct {
        const char* text;
        const char* extension;
    } cases[] = {
        {"BASE/x.tar.gz", "gz"},
        {"BASE/.hidden", ""},
        {"BASE/a.b/c", ""},
        {"BASE/x.", ""},
        {"BASE/a.png|BASE/b.bmp", "png"},
        {"", ""},
        {"BASE", ""},
    };
    // Only text after the last dot of the last component counts; a leading or trailing dot, or a
    // dot in an earlier component, gives none.
    for (const auto& c : cases)
        EXPECT_EQ(path(c.text).get_extension(), c.extension) << c.text;
}

// Mounts two memory archives as roots MEMA and MEMB for the life of each test; members are built
// in declaration order, so both is parsed after the two roots exist, and the roots are taken down
// before the archives are released.
class path_files : public ::testing::Test {
protected:
    std::shared_ptr<memory_archive> a = std::make_shared<memory_archive>();
    std::shared_ptr<memory_archive> b = std::make_shared<memory_archive>();
    scoped_root root_a{"MEMA", a};
    scoped_root root_b{"MEMB", b};
    const path both{"MEMA/d|MEMB/d"};
};

TEST_F(path_files, the_first_alternative_that_has_the_file_wins_a_read) {
    b->files = {{"d/x", "from b"}, {"d/y", "only b"}};
    a->files = {{"d/x", "from a"}};
    EXPECT_EQ((both / "x").read(), "from a");
    EXPECT_EQ((both / "y").read(), "only b");
    EXPECT_TRUE((both / "y").exists());
    EXPECT_FALSE((both / "z").exists());
}

TEST_F(path_files, a_read_that_finds_nothing_names_the_whole_path) {
    try {
        (both / "x").read();
        FAIL() << "no exception";
    } catch (const file_not_found& e) {
        // The description names every alternative tried, joined as the path prints, not only the
        // last one.
        EXPECT_EQ(file_name_of(e), "MEMA/d/x|MEMB/d/x");
    }
    try {
        path().read();
        FAIL() << "no exception";
    } catch (const file_not_found& e) {
        // An empty path still throws, carrying an empty name rather than none.
        EXPECT_EQ(file_name_of(e), "");
    }
}

TEST_F(path_files, only_a_missing_file_moves_a_read_on) {
    a->damaged = "d/x";
    b->files = {{"d/x", "from b"}};
    // The damaged member in MEMA ends the read with data_error even though MEMB holds d/x.
    EXPECT_THROW((both / "x").read(), data_error);
    log_capture quiet;
    EXPECT_THROW((both / "x").open_streambuf(mode_read), data_error);
}

TEST_F(path_files, read_text_normalises_line_ends) {
    a->files = {{"d/t", "one\r\ntwo\rthree"}};
    EXPECT_EQ((both / "t").read_text(), "one\ntwo\nthree");
}

TEST_F(path_files, a_write_goes_to_the_first_alternative_only) {
    (both / "w").write("data");
    EXPECT_EQ(a->files.at("d/w"), "data");
    EXPECT_TRUE(b->files.empty());
}

TEST_F(path_files, a_write_with_no_alternative_fails_and_touches_no_companion) {
    const path companions_only = path() & path("MEMA/c");
    EXPECT_THROW(companions_only.write("data"), file_not_found);
    EXPECT_THROW(path().write("data"), file_not_found);
    EXPECT_TRUE(a->files.empty());
}

TEST_F(path_files, a_removal_reaches_alternatives_then_companions) {
    (path("MEMB/r|MEMA/r") & path("MEMA/c|MEMB/c")).remove();
    // Each archive sees the alternative's member before the companion's, whatever the order of the
    // roots within each part.
    EXPECT_EQ(a->removed, (std::vector<std::string>{"r", "c"}));
    EXPECT_EQ(b->removed, (std::vector<std::string>{"r", "c"}));
    // A path under no mounted root must be removable without throwing.
    path("FOO/x").remove();
}

TEST_F(path_files, listing_several_alternatives_gives_a_sorted_union) {
    a->files = {{"d/b.txt", ""}, {"d/a.txt", ""}, {"e/z.txt", ""}};
    b->files = {{"d/c.txt", ""}, {"d/a.txt", ""}, {"d/sub/x", ""}};
    // a.txt appears once although both roots hold it, e/z.txt lies outside d, and names come back
    // relative to d.
    EXPECT_EQ(both.list_files(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "sub/x"}));
    EXPECT_EQ(path("MEMA/d").list_files(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(path().list_files().empty());
    EXPECT_TRUE(path("FOO/d").list_files().empty());
}

TEST_F(path_files, opening_for_reading_logs_each_missing_alternative_and_tries_the_next) {
    b->files = {{"d/x", "from b"}};
    log_capture log;
    const std::unique_ptr<std::streambuf> buf((both / "x").open_streambuf(mode_read));
    ASSERT_TRUE(buf);
    std::istream in(buf.get());
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "from b");
    // One warning for MEMA's missing d/x before MEMB is tried.
    EXPECT_EQ(log.count(log_level::warning), 1u);

    EXPECT_EQ((both / "none").open_streambuf(mode_read), nullptr);
    // Both alternatives miss, adding one warning each for a total of 3, and the result is null
    // rather than an exception.
    EXPECT_EQ(log.count(log_level::warning), 3u);
    EXPECT_EQ(path().open_streambuf(mode_read), nullptr);
}

TEST_F(path_files, opening_for_writing_tries_the_first_alternative_only) {
    b->files = {{"d/x", "from b"}};
    log_capture log;
    EXPECT_EQ(path("FOO/x|MEMB/d/x").open_streambuf(mode_write), nullptr);
    // FOO is no mounted root, so the first alternative fails with one warning and MEMB, which
    // holds the file, is never tried.
    EXPECT_EQ(log.count(log_level::warning), 1u);
}

class native_paths : public testing::temp_folder_test {};

TEST_F(native_paths, native_names_become_paths_under_root) {
    // The starting folder without its leading slash, so relative native names print as ROOT
    // followed by it.
    const std::string start = boost::filesystem::initial_path().native().substr(1);
    const struct {
        std::string native;
        std::string printed;
    } cases[] = {
        {"/var/tmp/f", "ROOT/var/tmp/f"},      {"/var/tmp/", "ROOT/var/tmp"},
        {"/var//tmp/./f", "ROOT/var/tmp/f"},   {"/", "ROOT"},
        {"x.txt", "ROOT/" + start + "/x.txt"}, {"", "ROOT/" + start},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_from_native(c.native).str(), c.printed) << c.native;
}

TEST_F(native_paths, a_parent_step_is_resolved_as_the_system_would) {
    put("a/b/f.txt", "found");
    boost::filesystem::create_directory_symlink(at("a/b"), at("link"));
    const path p = path_from_native(at("link") + "/../b/f.txt");
    // Through the symlink, link/.. is the folder a, so the path resolves to a/b/f.txt; a purely
    // textual step would name a b folder in the temporary folder, which does not exist.
    EXPECT_EQ(p.str(), path_from_native(at("a/b/f.txt")).str());
    EXPECT_EQ(p.read(), "found");
}

TEST_F(native_paths, file_streams_write_and_read_native_files) {
    const path file = path_from_native(at("sub/out.txt"));
    {
        ofile_stream out(file);
        out << "written\n";
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(get("sub/out.txt"), "written\n");
    ifile_stream in(file);
    std::string line;
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "written");
}

TEST_F(native_paths, a_stream_on_a_missing_file_fails_quietly) {
    log_capture log;
    ifile_stream in(path_from_native(at("missing.txt")));
    // A missing file leaves the stream with no buffer and one warning instead of throwing.
    EXPECT_EQ(in.rdbuf(), nullptr);
    std::string line;
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_EQ(log.count(log_level::warning), 1u);
}

} // namespace
} // namespace corvane::fs
