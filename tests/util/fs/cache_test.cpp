/*
 * Tests the node cache behind file system paths. get_node maps a text that starts with a root name
 * to a node, which is shared while any holder keeps it, built again after that, and linked through
 * parents to its root. Roots hold directory archives over "/", the working folder and the base
 * folder. Nodes resolve to an archive plus a name inside it; invalidate clears that resolution and
 * sync flushes the archives. Temporary-folder fixtures cover resource archive files acting as
 * folders, listings at every depth, writes reaching disk after sync, and base_dir.txt choosing the
 * base folder.
 */
#include "util/exception.h"
#include "util/fs/cache.h"
#include "util/fs/dir_archive.h"
#include "util/fs/node.h"
#include "util/fs/path.h"

#include "fs_test_support.h"
#include "res_archive_writer.h"
#include "vfs_test_support.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

namespace corvane::fs {
namespace {

using testing::log_capture;
using testing::memory_archive;
using testing::scoped_root;

std::shared_ptr<archive> root_archive(const std::string& name) {
    // This is the archive a root node holds; resolved file nodes are compared with it by pointer.
    return get_roots().at(name)->directory_archive();
}

TEST(node_cache, texts_without_a_root_get_no_node_or_one_that_resolves_nowhere) {
    // An empty text or a bare unknown root name gives no node at all.
    EXPECT_FALSE(get_node(""));
    EXPECT_FALSE(get_node("FOO"));
    // A path below an unknown root still gets a node. It has no parent and behaves as missing:
    // reading, writing and opening throw file_not_found, naming the full text.
    const std::shared_ptr<node> lost = get_node("FOO/x");
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->parent());
    EXPECT_FALSE(lost->exists());
    EXPECT_TRUE(lost->list_files().empty());
    try {
        lost->read();
        FAIL() << "no exception";
    } catch (const file_not_found& e) {
        EXPECT_EQ(*boost::get_error_info<file_name_info>(e), "FOO/x");
    }
    EXPECT_THROW(lost->write("x"), file_not_found);
    EXPECT_THROW(lost->open_streambuf(mode_read), file_not_found);
}

TEST(node_cache, a_text_has_one_node_while_it_lives) {
    std::shared_ptr<node> first = get_node("BASE/a/b");
    // While a holder lives, the same text returns the identical node, and its parents chain up to
    // the root node.
    EXPECT_EQ(get_node("BASE/a/b"), first);
    EXPECT_EQ(first->parent(), get_node("BASE/a"));
    EXPECT_EQ(first->parent()->parent(), get_roots().at("BASE"));
    const std::weak_ptr<node> watch = first;
    first.reset();
    // The cache keeps no strong reference of its own. Dropping the last holder frees the node, and
    // the next lookup builds a fresh one with the same text and name.
    EXPECT_TRUE(watch.expired());
    const std::shared_ptr<node> again = get_node("BASE/a/b");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), "BASE/a/b");
    EXPECT_EQ(again->name(), "b");
}

TEST(node_cache, the_roots_are_directory_archives_over_the_system_the_working_and_the_base_folder) {
    const auto resolve = [](const std::string& root, const std::string& name) {
        return std::dynamic_pointer_cast<dir_archive>(root_archive(root))->resolve(name).native();
    };
    // ROOT resolves names against "/", while PWD leaves them relative to the working folder.
    EXPECT_EQ(resolve("ROOT", "etc/hosts"), "/etc/hosts");
    EXPECT_EQ(resolve("PWD", "x"), "x");
    ASSERT_TRUE(std::dynamic_pointer_cast<dir_archive>(root_archive("BASE")));

    const std::shared_ptr<node> hosts = get_node("ROOT/etc/hosts");
    // resolve_as_file fills in file_archive and archive_name: the nearest ancestor's directory
    // archive and the path below it.
    hosts->resolve_as_file();
    EXPECT_EQ(hosts->file_archive(), root_archive("ROOT"));
    EXPECT_EQ(hosts->archive_name(), "etc/hosts");
    const std::shared_ptr<node> here = get_node("PWD/x");
    here->resolve_as_file();
    EXPECT_EQ(here->file_archive(), root_archive("PWD"));
    EXPECT_EQ(here->archive_name(), "x");
}

TEST(node_cache, a_file_below_folders_resolves_to_the_base_archive_with_its_whole_name) {
    const std::shared_ptr<node> file = get_node("BASE/data/p/x.txt");
    file->resolve_as_file();
    EXPECT_EQ(file->file_archive(), root_archive("BASE"));
    EXPECT_EQ(file->archive_name(), "data/p/x.txt");
    // Intermediate folders have no archive of their own, so the name inside BASE keeps every
    // folder part.
    EXPECT_FALSE(file->parent()->directory_archive());
}

TEST(node_cache, a_replaced_root_is_found_by_new_lookups) {
    const auto memory = std::make_shared<memory_archive>(std::map<std::string, std::string>{{"f", "one"}});
    const scoped_root root("MEMA", memory);
    const std::shared_ptr<node> held = get_node("MEMA/f");
    EXPECT_EQ(held->read(), "one");
    const auto other = std::make_shared<memory_archive>(std::map<std::string, std::string>{{"f", "two"}});
    // Replacing a root only changes new lookups; the node resolved earlier keeps reading the first
    // archive's content.
    create_root_node("MEMA", other);
    EXPECT_EQ(get_node("MEMA")->directory_archive(), other);
    EXPECT_EQ(held->read(), "one");
}

TEST(node_cache, invalidating_resolves_again_but_leaves_roots_alone) {
    auto memory = std::make_shared<memory_archive>(std::map<std::string, std::string>{{"f", "one"}});
    const scoped_root root("MEMA", memory);
    const std::shared_ptr<node> file = get_node("MEMA/f");
    EXPECT_EQ(file->read(), "one");
    const std::shared_ptr<node> memory_root = get_node("MEMA");
    // Invalidating a root node keeps its archive.
    memory_root->invalidate();
    EXPECT_EQ(memory_root->directory_archive(), memory);
    file->invalidate();
    // An invalidated file node forgets its archive, and the next read resolves it again.
    EXPECT_FALSE(file->file_archive());
    EXPECT_EQ(file->read(), "one");
}

TEST(node_cache, sync_flushes_the_archives_of_live_nodes) {
    auto memory = std::make_shared<memory_archive>();
    const scoped_root root("MEMA", memory);
    const std::shared_ptr<node> child = get_node("MEMA/f");
    // child keeps the MEMA root alive, so its archive is flushed, and memory_archive counts
    // exactly one flush.
    sync();
    EXPECT_EQ(memory->flushes, 1);
}

class node_files : public testing::temp_folder_test {
protected:
    // Members are built before this body runs, so BASE already points at the temporary base folder
    // when the archive file is written.
    node_files() { put("base/res/p.lanthorn", archive_bytes()); }

    static std::string archive_bytes() {
        return tools::write_res_archive({{"levels/a.txt", "level a", true}, {"top.txt", "top", false}},
                                        tools::res_write_options{})
            .bytes;
    }

    // at("base") needs the temporary folder from the base class, which is constructed before any
    // member.
    scoped_root base{"BASE", std::make_shared<dir_archive>(at("base"))};
};

TEST_F(node_files, a_file_that_opens_as_a_resource_archive_is_a_folder) {
    const path member("BASE/res/p.lanthorn/levels/a.txt");
    EXPECT_EQ(member.read(), "level a");
    EXPECT_TRUE(member.exists());
    // alternatives()[0] is the first node the path resolves through, and its parent is the folder
    // inside the archive.
    const std::shared_ptr<node> folder = member.alternatives()[0]->parent();
    EXPECT_EQ(folder->text(), "BASE/res/p.lanthorn/levels");
    // The folder inside the archive has no archive of its own, while the archive file above it
    // does, being opened as a resource archive.
    EXPECT_FALSE(folder->directory_archive());
    EXPECT_TRUE(folder->parent()->directory_archive());
    EXPECT_EQ(folder->list_files(), (std::vector<std::string>{"a.txt"}));
    // Listing the archive file itself names every member at every depth.
    EXPECT_EQ(path("BASE/res/p.lanthorn").list_files(),
              (std::vector<std::string>{"levels/a.txt", "top.txt"}));
    EXPECT_FALSE(path("BASE/res/p.lanthorn/none.txt").exists());
}

TEST_F(node_files, folders_list_every_file_below_them) {
    put("base/data/p/a.txt", "a");
    put("base/data/p/sub/b.txt", "b");
    put("base/data/q.txt", "q");
    EXPECT_EQ(path("BASE/data/p").list_files(), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(path("BASE/data/p/a.txt").read(), "a");
}

TEST_F(node_files, a_plain_file_used_as_a_folder_holds_nothing) {
    put("base/plain.txt", "not an archive at all");
    log_capture log;
    const path below("BASE/plain.txt/x");
    EXPECT_THROW(below.read(), file_not_found);
    EXPECT_FALSE(below.exists());
    // A file that is not an archive gives its children a parent with no directory archive, so they
    // resolve nowhere.
    EXPECT_FALSE(below.alternatives()[0]->parent()->directory_archive());
}

TEST_F(node_files, a_write_through_a_node_is_on_disk_after_sync) {
    const path file("BASE/out/w.txt");
    file.write(std::string(1 << 20, 'w'));
    // The write goes through the node's archive, so the disk is checked only after sync.
    sync();
    EXPECT_EQ(get("base/out/w.txt").size(), std::size_t{1} << 20);
    // The removal is checked on disk with no further sync.
    file.remove();
    EXPECT_FALSE(on_disk("base/out/w.txt"));
}

class base_folder : public testing::temp_folder_test {
protected:
    // Writes bin/base_dir.txt and returns where "x" resolves in the base archive made from bin,
    // which reveals the chosen base folder.
    std::string base_of(const std::string& listing) {
        put("bin/base_dir.txt", listing);
        return std::dynamic_pointer_cast<dir_archive>(make_base_archive(at("bin")))->resolve("x").native();
    }
};

TEST_F(base_folder, base_dir_txt_names_the_base_folder_less_one_final_line_feed) {
    // Only one final "\n", "\r\n" or "\r" is stripped; a second newline, or one inside the text,
    // stays part of the path. The three bytes before "relative" are dropped, leaving a relative
    // path.
    const struct {
        const char* listing;
        const char* resolved;
    } cases[] = {
        {"/games/data\n", "/games/data/x"},     {"/games/data\r\n", "/games/data/x"},
        {"/games/data\r", "/games/data/x"},     {"/games/data", "/games/data/x"},
        {"/games/data\n\n", "/games/data\n/x"}, {"/games/a\nb", "/games/a\nb/x"},
        {"\xEF\xBB\xBFrelative", "relative/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base_of(c.listing), c.resolved) << c.listing;
}

TEST_F(base_folder, without_base_dir_txt_the_base_folder_stays) {
    boost::filesystem::create_directories(at("bin"));
    // Without base_dir.txt, make_base_archive keeps the folder it was given.
    EXPECT_EQ(std::dynamic_pointer_cast<dir_archive>(make_base_archive(at("bin")))->resolve("x").native(),
              at("bin/x"));
}

} // namespace
} // namespace corvane::fs
