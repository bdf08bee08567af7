/*
 * Tests the archive base class and two helpers. A minimal in-memory archive supplies only read,
 * exists and list_files, so every other call runs the base class's default. Writes, removes,
 * renames and write-mode opens are refused with one logged error whose text matches the
 * exception's description. Folder listings are built from list_files, and text-mode reads turn
 * CRLF and lone CR into LF. generic_stream must own and delete one buffer at a time, and
 * as_valid_path must create missing parent folders inside a temporary folder.
 */
#include "util/exception.h"
#include "util/fs/archive.h"
#include "util/fs/generic_stream.h"
#include "util/fs/native_path.h"

#include "fs_test_support.h"

#include <boost/filesystem/operations.hpp>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace corvane::fs {
namespace {

using testing::log_capture;

// The smallest archive kind: files held in memory, everything else the base class's.
class plain_memory_archive : public archive {
public:
    // The list is copied into a sorted map, which list_files relies on.
    plain_memory_archive(std::initializer_list<std::pair<const std::string, std::string>> files) : files_(files) {}

    using archive::read;
    void read(const std::string& name, std::string& out) override {
        const auto found = files_.find(name);
        if (found == files_.end())
            BOOST_THROW_EXCEPTION(file_not_found(name));
        out = found->second;
    }
    bool exists(const std::string& name) override { return files_.count(name) != 0; }
    std::vector<std::string> list_files(const std::string& prefix) override {
        std::vector<std::string> names;
        // In the sorted map, all names starting with prefix follow lower_bound(prefix) without a
        // gap, so the scan stops at the first mismatch. An empty prefix lists everything.
        for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it)
            names.push_back(it->first);
        return names;
    }

private:
    std::map<std::string, std::string> files_;
};

using testing::drain;

TEST(Archive, RefusesEveryWriteWithItsErrLineAndAnError) {
    struct row {
        const char* what;
        std::function<void(archive&)> call;
        std::string line;
    };
    const row rows[] = {
        {"write", [](archive& a) { a.write("a.txt", "x"); },
         "Cannot write file 'a.txt': archive not configured for writing."},
        {"remove", [](archive& a) { a.remove("a.txt"); },
         "Cannot remove file 'a.txt': archive not configured for writing."},
        {"rename", [](archive& a) { a.rename("a.txt", "b.txt"); },
         "Cannot rename file 'a.txt' to 'b.txt': archive not configured for writing."},
        {"open for writing", [](archive& a) { delete a.open_streambuf("a.txt", mode_write); },
         "Cannot open file 'a.txt' for writing: archive not configured for writing."},
        {"open for reading and writing",
         [](archive& a) { delete a.open_streambuf("a.txt", mode_read | mode_write); },
         "Cannot open file 'a.txt' for writing: archive not configured for writing."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        plain_memory_archive files{{"a.txt", "old"}};
        log_capture log;
        try {
            r.call(files);
            ADD_FAILURE() << "no exception";
        } catch (const error& e) {
            // The exception carries exactly the line that went to the log, which is then checked
            // to be the only line written.
            EXPECT_EQ(*boost::get_error_info<error_description_info>(e), r.line);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.has(log_level::error, r.line));
        // A refused call leaves the stored content untouched.
        EXPECT_EQ(files.read("a.txt"), "old");
    }
}

TEST(Archive, ListFilesInDirNamesEveryDepthRelativeToTheFolder) {
    plain_memory_archive files{{"maps/forest.txt", ""}, {"maps/sub/cave.txt", ""}, {"mapsX/a.txt", ""}};
    // The folder name must match a whole path component, so "mapsX/a.txt" is left out; nested
    // files keep their path below the folder.
    EXPECT_EQ(files.list_files_in_dir("maps"), (std::vector<std::string>{"forest.txt", "sub/cave.txt"}));
    EXPECT_TRUE(files.list_files_in_dir("none").empty());
}

TEST(Archive, ReadingGivesBytesAndTextModeNormalisesLineEnds) {
    plain_memory_archive files{{"a.txt", "one\r\ntwo\rthree"}, {"b.bin", std::string("\0\r\n", 3)}};
    EXPECT_EQ(files.read("b.bin"), std::string("\0\r\n", 3));
    // Both "\r\n" and a lone "\r" become "\n", while read() returns the bytes as stored, embedded
    // NULs included.
    EXPECT_EQ(files.read_text("a.txt"), "one\ntwo\nthree");
    std::string out = "stale";
    // The out-parameter form replaces whatever out held rather than appending to it.
    files.read_text("a.txt", out);
    EXPECT_EQ(out, "one\ntwo\nthree");

    const std::unique_ptr<std::streambuf> raw(files.open_streambuf("a.txt", mode_read));
    EXPECT_EQ(drain(raw.get()), "one\r\ntwo\rthree");
    const std::unique_ptr<std::streambuf> text(files.open_streambuf("a.txt", mode_read | mode_text));
    EXPECT_EQ(drain(text.get()), "one\ntwo\nthree");
}

TEST(Archive, MissingFilesThrowFileNotFound) {
    plain_memory_archive files{};
    EXPECT_THROW(files.read("x"), file_not_found);
    EXPECT_THROW(files.read_text("x"), file_not_found);
    EXPECT_THROW(delete files.open_streambuf("x", mode_read), file_not_found);
}

// Tells its owner when it is deleted.
class watched_buf : public std::stringbuf {
public:
    // The flag must outlive the buffer, because the destructor writes through the reference.
    watched_buf(const std::string& text, bool& deleted) : std::stringbuf(text), deleted_(deleted) {}
    ~watched_buf() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST(GenericStream, OwnsOneBufferAtATime) {
    bool first_deleted = false;
    bool second_deleted = false;
    {
        generic_stream<std::istream> in;
        int value = 0;
        // With no buffer set, extraction fails instead of crashing.
        EXPECT_FALSE(in >> value);

        in.set_streambuf(new watched_buf("12", first_deleted));
        EXPECT_TRUE(in >> value);
        EXPECT_EQ(value, 12);

        in.set_streambuf(new watched_buf("34", second_deleted));
        // Setting a new buffer deletes the previous one at once.
        EXPECT_TRUE(first_deleted);
        EXPECT_TRUE(in >> value);
        EXPECT_EQ(value, 34);

        in.set_streambuf(nullptr);
        EXPECT_TRUE(second_deleted);
        // Passing nullptr deletes the held buffer and leaves the stream with none.
        EXPECT_EQ(in.rdbuf(), nullptr);
        EXPECT_FALSE(in >> value);
    }
    bool third_deleted = false;
    {
        generic_stream<std::ostream> out;
        out.set_streambuf(new watched_buf("", third_deleted));
        EXPECT_TRUE(out << "x");
    }
    // The stream's destructor deletes the buffer it still owns.
    EXPECT_TRUE(third_deleted);
}

class NativePath : public testing::temp_folder_test {};

TEST_F(NativePath, AsValidPathCreatesTheMissingParentFolders) {
    // A trailing slash makes the whole path a folder, so both levels are created.
    EXPECT_EQ(path_as_string(as_valid_path(at("a/b/"))), at("a/b/"));
    EXPECT_TRUE(boost::filesystem::is_directory(at("a/b")));
    EXPECT_EQ(path_as_string(as_valid_path(at("c/d/file.txt"))), at("c/d/file.txt"));
    EXPECT_TRUE(boost::filesystem::is_directory(at("c/d")));
    // For a file path only the parent folders are made; the file itself is not created.
    EXPECT_FALSE(on_disk("c/d/file.txt"));
    EXPECT_EQ(path_as_string(as_path("x/y")), "x/y");
}

} // namespace
} // namespace corvane::fs
