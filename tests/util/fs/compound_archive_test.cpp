/*
 * Tests for compound_archive, which puts resource archives and directory archives into one lookup.
 * Reads try the members in the order they were added and take the first that holds the name.
 * Writes go to the first directory archive added, and remove, rename and write streams are refused
 * with a logged error. The fixture's pack helper turns a member list into an archive file in the
 * temp folder, so each case can build its members inline. Cases also cover clear, archives that
 * fail to open, and a damaged earlier member.
 */
#include "util/exception.h"
#include "util/fs/compound_archive.h"

#include "fs_test_support.h"
#include "res_archive_writer.h"

#include <memory>
#include <sstream>

namespace corvane::fs {
namespace {

using testing::log_capture;

class CompoundArchive : public testing::temp_folder_test {
protected:
    // Writes a version-1 resource archive of the members and returns its native path.
    std::string pack(const std::string& name, const std::vector<tools::res_member>& members) const {
        put(name, tools::write_res_archive(members, {}).bytes);
        return at(name);
    }
};

TEST_F(CompoundArchive, WithoutMembersItHoldsNothingAndRefusesWrites) {
    compound_archive files;
    EXPECT_THROW(files.read("a.txt"), file_not_found);
    EXPECT_FALSE(files.exists("a.txt"));
    EXPECT_TRUE(files.list_files("").empty());
    log_capture log;
    // With no directory member there is nothing to write to, so the write throws and leaves
    // exactly this error in the log.
    EXPECT_THROW(files.write("a.txt", "x"), error);
    EXPECT_TRUE(log.has(log_level::error, "Cannot write file 'a.txt': archive not configured for writing."));
}

TEST_F(CompoundArchive, ReadsFromTheFirstMemberAddedThatHoldsTheFile) {
    compound_archive files;
    ASSERT_TRUE(files.add_res_archive(pack("res00p", {{"a.txt", "patched"}, {"p.txt", "p"}})));
    ASSERT_TRUE(files.add_res_archive(pack("res00", {{"a.txt", "original", true}, {"b.txt", "b", true}})));
    // Both members hold a.txt; res00p was added first, so its copy wins over the one in res00.
    EXPECT_EQ(files.read("a.txt"), "patched");
    EXPECT_EQ(files.read("b.txt"), "b");
    EXPECT_TRUE(files.exists("b.txt"));
    EXPECT_FALSE(files.exists("c.txt"));
    EXPECT_THROW(files.read("c.txt"), file_not_found);
    // Names from all members are merged into one sorted list, and a.txt is listed once although
    // two members hold it.
    EXPECT_EQ(files.list_files(""), (std::vector<std::string>{"a.txt", "b.txt", "p.txt"}));
    EXPECT_EQ(files.read_text("p.txt"), "p");
}

TEST_F(CompoundArchive, ClearingDropsEveryMemberAndTheWriter) {
    compound_archive files;
    files.add_dir_archive(folder() + "/");
    ASSERT_TRUE(files.add_res_archive(pack("res00", {{"a.txt", "original"}})));
    files.clear();
    EXPECT_FALSE(files.exists("a.txt"));
    // clear also drops the directory archive added above, so there is again nowhere to write.
    EXPECT_THROW(files.write("b.txt", "x"), error);
    ASSERT_TRUE(files.add_res_archive(pack("res00p", {{"a.txt", "patched"}})));
    // The res00 file packed before the clear is still on disk and opens again. Because res00p is
    // added first this time, its copy wins.
    ASSERT_TRUE(files.add_res_archive(at("res00")));
    EXPECT_EQ(files.read("a.txt"), "patched");
}

TEST_F(CompoundArchive, AChecksumFailureInAnEarlierMemberStopsTheRead) {
    tools::res_written damaged = tools::write_res_archive({{"a.txt", "bad copy"}}, {});
    // Flipping one bit of the member's stored bytes makes its checksum fail. The read then throws
    // data_error instead of falling through to the good copy in the second member.
    damaged.bytes[damaged.members[0].data_pos] ^= 1;
    put("first", damaged.bytes);
    compound_archive files;
    ASSERT_TRUE(files.add_res_archive(at("first")));
    ASSERT_TRUE(files.add_res_archive(pack("second", {{"a.txt", "good copy"}})));
    EXPECT_THROW(files.read("a.txt"), data_error);
}

TEST_F(CompoundArchive, ArchivesThatDoNotOpenAreNotAdded) {
    compound_archive files;
    log_capture log;
    // A missing file and a file that is not an archive both make add_res_archive return false, and
    // neither is kept as a member.
    EXPECT_FALSE(files.add_res_archive(at("missing")));
    put("not_an_archive", "just some text, long enough");
    EXPECT_FALSE(files.add_res_archive(at("not_an_archive")));
    EXPECT_TRUE(files.list_files("").empty());
    EXPECT_THROW(files.read("a.txt"), file_not_found);
}

TEST_F(CompoundArchive, WritesGoToTheFirstDirectoryArchiveAndFlushReachesIt) {
    put("one/a.txt", "one");
    put("two/a.txt", "two");
    compound_archive files;
    ASSERT_TRUE(files.add_res_archive(pack("res", {{"a.txt", "packed"}})));
    files.add_dir_archive(at("one"));
    files.add_dir_archive(at("two"));
    files.write("a.txt", "written");
    files.write("new.txt", "new");
    // The packed archive was added first and still holds a.txt, so reads return its copy, not the
    // one just written.
    EXPECT_EQ(files.read("a.txt"), "packed");
    EXPECT_EQ(files.read("new.txt"), "new");
    files.flush();
    EXPECT_EQ(get("one/a.txt"), "written");
    EXPECT_EQ(get("one/new.txt"), "new");
    EXPECT_EQ(get("two/a.txt"), "two");
    EXPECT_FALSE(on_disk("two/new.txt"));
    // The listing merges all members: a.txt from every member that holds it, a.txt.bak left in
    // "one" when the write replaced its a.txt, and new.txt.
    EXPECT_EQ(files.list_files(""), (std::vector<std::string>{"a.txt", "a.txt.bak", "new.txt"}));
}

TEST_F(CompoundArchive, RemoveRenameAndWriteStreamsAreRefused) {
    compound_archive files;
    files.add_dir_archive(folder() + "/");
    put("a.txt", "a");
    log_capture log;
    EXPECT_THROW(files.remove("a.txt"), error);
    EXPECT_THROW(files.rename("a.txt", "b.txt"), error);
    // open_streambuf throws before it returns, so the delete never runs. Together with remove and
    // rename this makes three refusals, each logging one error.
    EXPECT_THROW(delete files.open_streambuf("a.txt", mode_write), error);
    EXPECT_EQ(log.count(log_level::error), 3u);
    EXPECT_EQ(get("a.txt"), "a");
    // Read streams are not refused; this one reaches the file in the directory member.
    const std::unique_ptr<std::streambuf> buf(files.open_streambuf("a.txt", mode_read));
    std::ostringstream out;
    out << buf.get();
    EXPECT_EQ(out.str(), "a");
}

} // namespace
} // namespace corvane::fs
