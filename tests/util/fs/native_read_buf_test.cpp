/*
 * Checks native_read_buf, a std::streambuf over one native file, by driving it through
 * std::istream: ranges read after seeks, seeks from the end, the eof and fail states at the file's
 * bounds, a missing file, and the refusal of pipes and folders. Each test writes its own
 * 200000-byte file into a fresh temporary folder and compares every read with the fixture's copy
 * of those bytes.
 */
#include "util/fs/native_read_buf.h"

#include "fs_test_support.h"
#include "support/named_pipe.h"

#include <filesystem>

#include <istream>

namespace corvane::fs {
namespace {

class NativeReadBuf : public testing::temp_folder_test {
protected:
    NativeReadBuf() {
        for (int i = 0; i < 200000; ++i)
            content_ += static_cast<char>(i * 7 + i / 256);
        put("data.bin", content_);
    }

    std::string content_;
};

TEST_F(NativeReadBuf, ReadsAnyRangeAfterAnySeek) {
    native_read_buf buf(at("data.bin"));
    ASSERT_TRUE(buf.is_open());
    std::istream in(&buf);
    struct row {
        std::streamoff pos;
        std::size_t count;
    };
    // Inside the buffered window, across its end, backwards, and larger than the buffer.
    for (const row r : {row{0, 10}, row{5, 100}, row{65530, 20}, row{100, 5}, row{1000, 150000},
                        row{199990, 10}, row{3, 70000}}) {
        SCOPED_TRACE(r.pos);
        in.seekg(r.pos);
        std::string got(r.count, '\0');
        in.read(got.data(), static_cast<std::streamsize>(r.count));
        EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(r.count));
        EXPECT_EQ(got, content_.substr(r.pos, r.count));
        EXPECT_EQ(in.tellg(), r.pos + static_cast<std::streamoff>(r.count));
    }
}

TEST_F(NativeReadBuf, SeeksFromTheEndAndStopsThere) {
    native_read_buf buf(at("data.bin"));
    std::istream in(&buf);
    in.seekg(-8, std::ios::end);
    EXPECT_EQ(in.tellg(), 200000 - 8);
    std::string got(20, '\0');
    in.read(got.data(), 20);
    EXPECT_EQ(in.gcount(), 8);
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(got.substr(0, 8), content_.substr(200000 - 8));
    // The short read left eof and fail set, and a seek on a failed stream does nothing, so the
    // flags are cleared first; the fail checked below then comes from the negative position alone.
    in.clear();
    in.seekg(-1, std::ios::beg);
    EXPECT_TRUE(in.fail());
}

TEST_F(NativeReadBuf, AMissingFileIsNotOpenAndReadsNothing) {
    native_read_buf buf(at("missing"));
    EXPECT_FALSE(buf.is_open());
    std::istream in(&buf);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

// A pack's name is the player's to point anywhere: a pipe or a folder there is not
// waited for and does not open.
TEST_F(NativeReadBuf, OnlyARegularFileOpensAndAPipeIsNotWaitedFor) {
    const corvane::test::named_pipe pipe(at("pipe"));
    EXPECT_FALSE(pipe.waits_for_a_writer([this] { EXPECT_FALSE(native_read_buf(at("pipe")).is_open()); }));
    std::filesystem::create_directories(at("folder"));
    EXPECT_FALSE(native_read_buf(at("folder")).is_open());
}

} // namespace
} // namespace corvane::fs
