/*
 * Checks res_archive against archives built in memory by tools::write_res_archive in format
 * versions -1, 0 and 1, plain or xz-compressed. The helpers write an archive, open it from a
 * std::stringbuf, and patch little-endian 32-bit fields at offsets taken from the writer's layout
 * report. Each test can therefore damage one field or byte and check the outcome: a closed archive
 * with an error line, a data_error with a given description, or file_not_found. Files on disk are
 * covered through temp_folder_test.
 */
#include "util/exception.h"
#include "util/fs/res_archive.h"

#include "fs_test_support.h"
#include "res_archive_writer.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <functional>
#include <memory>
#include <sstream>

namespace corvane::fs {
namespace {

using testing::log_capture;
using tools::res_member;
using tools::res_write_options;
using tools::res_written;

std::string all_bytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// i * 7919 % 1000 runs through all of 0 to 999 twenty times (919, then 838, ...), so lines take 7,
// 8 or 9 bytes and the text is 177800 bytes long.
std::string large_text() {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    return text;
}

// Names differ only in case (maps and Maps) and one member is empty, so lookups must be
// case-sensitive and empty data must survive the round trip.
std::vector<res_member> sample_members(bool compress) {
    return {{"maps/forest.txt", "trees\r\n", compress},
            {"Maps/upper.txt", "upper", compress},
            {"maps/sub/cave.txt", large_text(), compress},
            {"empty.txt", "", compress},
            {"bytes.bin", all_bytes(), compress}};
}

res_written written(const std::vector<res_member>& members, int version, std::uint32_t base_offset = 0) {
    return tools::write_res_archive(members, res_write_options{version, base_offset});
}

std::unique_ptr<res_archive> opened(const std::string& bytes) {
    return std::make_unique<res_archive>(new std::stringbuf(bytes, std::ios::in));
}

// Writes value least significant byte first into the four bytes at pos; 6 becomes 06 00 00 00.
void put_u32(std::string& bytes, std::uint64_t pos, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[pos + i] = static_cast<char>(value >> (8 * i));
}

std::string description(const error& e) {
    const std::string* text = boost::get_error_info<error_description_info>(e);
    return text ? *text : "";
}

// Runs the read and returns the description of the data_error it throws.
template <typename Read> std::string data_error_of(Read read) {
    try {
        read();
    } catch (const data_error& e) {
        return description(e);
    }
    // No expected description equals this, so a read that does not throw fails the comparison.
    return "no data_error";
}

TEST(ResArchive, EveryVersionReadsBackByteExact) {
    struct row {
        int version;
        bool compress;
    };
    for (const row r : {row{-1, false}, row{0, false}, row{0, true}, row{1, false}, row{1, true}}) {
        SCOPED_TRACE(::testing::Message() << "version " << r.version << (r.compress ? " xz" : ""));
        const std::vector<res_member> members = sample_members(r.compress);
        const auto files = opened(written(members, r.version).bytes);
        ASSERT_TRUE(files->is_open());
        for (const res_member& m : members) {
            EXPECT_TRUE(files->exists(m.name));
            EXPECT_EQ(files->read(m.name), m.data) << m.name;
        }
        EXPECT_EQ(files->list_files(""), (std::vector<std::string>{"Maps/upper.txt", "bytes.bin", "empty.txt",
                                                                   "maps/forest.txt", "maps/sub/cave.txt"}));
        // Folders are not members: maps neither exists nor reads.
        EXPECT_FALSE(files->exists("maps"));
        EXPECT_THROW(files->read("maps"), file_not_found);
    }
}

class ResArchiveFile : public testing::temp_folder_test {};

TEST_F(ResArchiveFile, OpensNativeFilesAndLogsTheOnesItCannotOpen) {
    put("res00", written(sample_members(true), 1).bytes);
    res_archive files(at("res00"));
    ASSERT_TRUE(files.is_open());
    EXPECT_EQ(files.read("maps/sub/cave.txt"), large_text());

    log_capture log;
    files.open(at("missing"));
    EXPECT_FALSE(files.is_open());
    EXPECT_TRUE(log.has(log_level::error, "res_archive: Unable to open file '" + at("missing") + "'"));
    // After a failed open the archive is closed and the members of the file opened before are
    // gone.
    EXPECT_FALSE(files.exists("maps/forest.txt"));
}

TEST(ResArchive, ListsByPrefixInByteOrder) {
    const auto files = opened(written(sample_members(false), 1).bytes);
    EXPECT_EQ(files->list_files("maps/"), (std::vector<std::string>{"maps/forest.txt", "maps/sub/cave.txt"}));
    // Prefixes match bytes, so "M" finds only the capitalised folder.
    EXPECT_EQ(files->list_files("M"), (std::vector<std::string>{"Maps/upper.txt"}));
    EXPECT_TRUE(files->list_files("zzz").empty());
    // list_files_in_dir strips the folder and its slash from each name.
    EXPECT_EQ(files->list_files_in_dir("maps"), (std::vector<std::string>{"forest.txt", "sub/cave.txt"}));
}

TEST(ResArchive, LaterRecordOfARepeatedNameWins) {
    const auto files = opened(written({{"a.txt", "first"}, {"b.txt", "b"}, {"a.txt", "second"}}, 1).bytes);
    EXPECT_EQ(files->read("a.txt"), "second");
    // A repeated name is listed once.
    EXPECT_EQ(files->list_files(""), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(ResArchive, PositionsWrapAroundFromTheBaseOffset) {
    const std::vector<res_member> members = sample_members(true);
    // Data positions are written relative to 0xFFFFFF00, 256 bytes below 2^32, so any position
    // past 256 bytes must wrap modulo 2^32 to land back in the file.
    const auto files = opened(written(members, 1, 0xFFFFFF00u).bytes);
    ASSERT_TRUE(files->is_open());
    for (const res_member& m : members)
        EXPECT_EQ(files->read(m.name), m.data);
}

TEST(ResArchive, VersionOneRejectsAnyAlteredStoredByte) {
    for (const bool compress : {false, true}) {
        res_written archive = written(sample_members(compress), 1);
        const tools::res_member_layout& cave = archive.members[2];
        // Flips one bit in the middle of cave's stored bytes, compressed or not; only that member
        // fails its check, while forest still reads.
        archive.bytes[cave.data_pos + cave.stored_size / 2] ^= 0x01;
        const auto files = opened(archive.bytes);
        EXPECT_EQ(data_error_of([&] { files->read("maps/sub/cave.txt"); }),
                  "Invalid sha512 checksum on file maps/sub/cave.txt");
        EXPECT_EQ(files->read("maps/forest.txt"), "trees\r\n");
    }
}

TEST(ResArchive, VersionOneVerifiesStoredBytesOfAnEmptyMember) {
    res_written archive = written({{"empty.txt", "", true}}, 1);
    // Even with empty data, version 1 checks the stored bytes, so flipping the first one fails the
    // read.
    archive.bytes[archive.members[0].data_pos] ^= 0x01;
    EXPECT_EQ(data_error_of([&] { opened(archive.bytes)->read("empty.txt"); }),
              "Invalid sha512 checksum on file empty.txt");
}

TEST(ResArchive, UnverifiedVersionsReadEmptyMembersWithoutTouchingTheirBytes) {
    for (const int version : {-1, 0}) {
        res_written archive = written({{"empty.txt", ""}, {"x.txt", "x"}}, version);
        const std::uint64_t record = archive.members[0].record_pos;
        // Past the 4-byte name length and the 9 bytes of empty.txt lie the data offset and, 4
        // bytes on, the stored size, set here to 5; the read must still give "" without reading
        // those bytes.
        put_u32(archive.bytes, record + 4 + 9 + 4, 5);
        EXPECT_EQ(opened(archive.bytes)->read("empty.txt"), "");
    }
}

TEST(ResArchive, DamagedXzInAnUnverifiedVersionIsADataError) {
    res_written archive = written(sample_members(true), 0);
    const tools::res_member_layout& cave = archive.members[2];
    // With no checksum in version 0, the damage reaches the xz decoder, and its failure must
    // surface as data_error.
    archive.bytes[cave.data_pos + cave.stored_size / 2] ^= 0x55;
    const auto files = opened(archive.bytes);
    EXPECT_THROW(files->read("maps/sub/cave.txt"), data_error);
}

TEST(ResArchive, UnpackedLengthMustMatchTheIndex) {
    struct row {
        bool compress;
        std::int64_t change;
    };
    for (const row r : {row{false, 1}, row{false, -1}, row{true, 1}, row{true, -1}}) {
        SCOPED_TRACE(::testing::Message() << (r.compress ? "xz " : "plain ") << r.change);
        res_written archive = written({{"a.txt", "abcdef", r.compress}}, 0);
        // The 4-byte name length, the 5 bytes of a.txt, then 8 bytes of offset and stored size
        // reach the unpacked size; 6 plus or minus 1 makes it 5 or 7.
        const std::uint64_t size_field = archive.members[0].record_pos + 4 + 5 + 8;
        put_u32(archive.bytes, size_field, static_cast<std::uint32_t>(6 + r.change));
        const auto files = opened(archive.bytes);
        ASSERT_TRUE(files->is_open());
        EXPECT_THROW(files->read("a.txt"), data_error);
    }
}

TEST_F(ResArchiveFile, AFileCutShortAfterOpeningIsADataError) {
    const res_written archive = written(sample_members(false), 0);
    put("res", archive.bytes);
    res_archive files(at("res"));
    ASSERT_TRUE(files.is_open());
    // Cuts the file 10 bytes into cave's data after the index has been read, so the later read
    // finds too few bytes.
    boost::filesystem::resize_file(at("res"), archive.members[2].data_pos + 10);
    EXPECT_EQ(data_error_of([&] { files.read("maps/sub/cave.txt"); }),
              "File maps/sub/cave.txt is cut short in the archive");
}

TEST(ResArchive, DamagedArchivesStayClosedWithAnErrLine) {
    const res_written good = written(sample_members(true), 1);
    const std::uint64_t first_record = good.members[0].record_pos;
    const std::uint64_t end = good.bytes.size();
    struct row {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Each row damages one copy of a good version 1 archive: end - 8 holds the index offset,
    // index_pos the member count, and first_record + 4 + 15 the data offset of maps/forest.txt,
    // whose name is 15 bytes long.
    const row rows[] = {
        {"index offset past the end",
         [&](std::string& b) { put_u32(b, end - 8, static_cast<std::uint32_t>(end)); }},
        {"index offset into the trailer",
         [&](std::string& b) { put_u32(b, end - 8, static_cast<std::uint32_t>(end - 2)); }},
        {"huge member count", [&](std::string& b) { put_u32(b, good.index_pos, 0x7FFFFFFF); }},
        {"one member too many", [&](std::string& b) { put_u32(b, good.index_pos, 6); }},
        {"huge name length", [&](std::string& b) { put_u32(b, first_record, 0xFFFFFFF0u); }},
        {"data offset past the end",
         [&](std::string& b) { put_u32(b, first_record + 4 + 15, static_cast<std::uint32_t>(end)); }},
        {"stored size past the end",
         [&](std::string& b) { put_u32(b, first_record + 4 + 15 + 4, 0xFFFFFFFFu); }},
        {"offset and size summing past 2^32",
         [&](std::string& b) {
             // 0xFFFFFFF0 plus 0x20 is 0x100000010, which passes 2^32 by 0x10 and must not wrap
             // back into the file.
             put_u32(b, first_record + 4 + 15, 0xFFFFFFF0u);
             put_u32(b, first_record + 4 + 15 + 4, 0x20);
         }},
        {"version field cut off", [&](std::string& b) { b.resize(18); }},
        {"trailer cut off", [&](std::string& b) { b.resize(b.size() - 3); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string bytes = good.bytes;
        r.damage(bytes);
        log_capture log;
        const auto files = opened(bytes);
        EXPECT_FALSE(files->is_open());
        // Exactly one error line each; the closed archive then lists nothing and finds nothing.
        EXPECT_EQ(log.count(log_level::error), 1u);
        EXPECT_TRUE(files->list_files("").empty());
        EXPECT_THROW(files->read("maps/forest.txt"), file_not_found);
    }
}

TEST(ResArchive, ABadMagicLogsItsFirstBytes) {
    std::string bytes = written(sample_members(false), 1).bytes;
    // Changes the fourth byte of the magic.
    bytes[3] = 'X';
    log_capture log;
    const auto files = opened(bytes);
    EXPECT_FALSE(files->is_open());
    // Two lines: the message, and the first 16 bytes in hex.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.has(log_level::error, "Not a valid achive."));
    EXPECT_TRUE(log.has(log_level::error, "First 16 bytes: 636f7258616e652061726368697665"
                                          "00"));
}

TEST(ResArchive, AStreamShorterThanTheMagicStaysClosedSilently) {
    log_capture log;
    EXPECT_FALSE(opened("corvane")->is_open());
    EXPECT_FALSE(res_archive(nullptr).is_open());
    EXPECT_TRUE(log.lines.empty());
}

// Whatever length a file is cut to, opening and reading it ends in a closed archive,
// the member's bytes or an engine error, never anything worse.
TEST(ResArchive, EveryTruncationFailsCleanly) {
    for (const int version : {-1, 0, 1}) {
        const bool compress = version >= 0;
        const std::vector<res_member> members = {{"a.txt", "alpha", compress},
                                                 {"b/c.txt", large_text(), compress}};
        const std::string bytes = written(members, version).bytes;
        // Keeps the error lines of the many failed opens out of the test output.
        log_capture log;
        // The step grows with n: 1 below 64, 2 from 64, 3 from 128, so short prefixes are all
        // tried while long files need far fewer opens.
        for (std::size_t n = 0; n < bytes.size(); n += 1 + n / 64) {
            const auto files = opened(bytes.substr(0, n));
            for (const std::string& name : files->list_files("")) {
                try {
                    // Any engine error is accepted; only another exception or a crash fails the
                    // test.
                    files->read(name);
                } catch (const error&) {
                }
            }
        }
    }
}

TEST(ResArchive, ClosedArchivesHoldNothing) {
    res_archive files;
    EXPECT_FALSE(files.is_open());
    EXPECT_FALSE(files.exists("a.txt"));
    EXPECT_THROW(files.read("a.txt"), file_not_found);
    EXPECT_TRUE(files.list_files("").empty());

    files.open(new std::stringbuf(written({{"a.txt", "a"}}, 1).bytes, std::ios::in));
    EXPECT_TRUE(files.exists("a.txt"));
    // Opening a second buffer replaces the first archive's members rather than adding to them.
    files.open(new std::stringbuf(written({{"b.txt", "b"}}, 1).bytes, std::ios::in));
    EXPECT_FALSE(files.exists("a.txt"));
    EXPECT_EQ(files.read("b.txt"), "b");
    files.close();
    EXPECT_FALSE(files.is_open());
    EXPECT_FALSE(files.exists("b.txt"));
}

TEST(ResArchive, StreamsAreInMemoryAndReadOnly) {
    const auto files = opened(written(sample_members(true), 1).bytes);
    // mode_text turns "\r\n" into "\n" in the stream, while read below still gives the stored
    // bytes.
    const std::unique_ptr<std::streambuf> text(
        files->open_streambuf("maps/forest.txt", mode_read | mode_text));
    std::ostringstream out;
    out << text.get();
    EXPECT_EQ(out.str(), "trees\n");

    log_capture log;
    // The delete only runs if open_streambuf returns; it is expected to throw first, writing one
    // of the two error lines.
    EXPECT_THROW(delete files->open_streambuf("maps/forest.txt", mode_write), error);
    EXPECT_THROW(files->write("maps/forest.txt", "x"), error);
    EXPECT_EQ(log.count(log_level::error), 2u);
    EXPECT_EQ(files->read("maps/forest.txt"), "trees\r\n");
}

} // namespace
} // namespace corvane::fs
