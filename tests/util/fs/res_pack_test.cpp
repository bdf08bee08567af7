/*
 * Runs the res_pack tool from CORVANE_TOOLS_DIR through the shell on a folder inside the temporary
 * folder, then opens the output with res_archive. Every format flag must give an archive that
 * leaves out dot-files and keeps empty files, and bad flags must give the stated exit codes and
 * leave no output file.
 */
#include "util/fs/res_archive.h"

#include "fs_test_support.h"

#include <cstdlib>
#include <sstream>

namespace corvane::fs {
namespace {

class ResPack : public testing::temp_folder_test {
protected:
    int pack(const std::string& flags, const std::string& archive) const {
        const std::string command = std::string(CORVANE_TOOLS_DIR) + "/res_pack " + flags + " '" + at("in") +
                                    "' '" + at(archive) + "' 2>/dev/null";
        // WEXITSTATUS takes the tool's exit code from the result of std::system; stderr is
        // discarded in the command, so refusals stay out of the test log.
        return WEXITSTATUS(std::system(command.c_str()));
    }
};

TEST_F(ResPack, PacksAFolderThatReadsBackInEveryForm) {
    put("in/a.txt", "alpha");
    put("in/sub/b.bin", std::string("\0\1\2\3", 4));
    put("in/sub/.hidden", "skip");
    put("in/empty", "");
    for (const char* flags :
         {"", "--xz", "--format-version=0", "--format-version=0 --xz", "--format-version=-1"}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(pack(flags, "out"), 0);
        res_archive files(at("out"));
        ASSERT_TRUE(files.is_open());
        EXPECT_EQ(files.list_files(""), (std::vector<std::string>{"a.txt", "empty", "sub/b.bin"}));
        EXPECT_EQ(files.read("a.txt"), "alpha");
        EXPECT_EQ(files.read("sub/b.bin"), std::string("\0\1\2\3", 4));
        EXPECT_EQ(files.read("empty"), "");
    }
}

TEST_F(ResPack, RefusesBadArguments) {
    put("in/a.txt", "alpha");
    EXPECT_EQ(pack("--format-version=2", "out"), 2);
    EXPECT_EQ(pack("--bogus", "out"), 2);
    // This combination is refused with 1, not the 2 given for an unknown flag or an out-of-range
    // version.
    EXPECT_EQ(pack("--format-version=-1 --xz", "out"), 1);
    EXPECT_FALSE(on_disk("out"));
}

} // namespace
} // namespace corvane::fs
