/*
 * Tests lzma_compress and lzma_decompress, which pack strings into the .xz format and unpack them.
 * Each comes both as a returning function and as an overload that writes an out string. The tests
 * check round trips, that streams the xz command-line tool writes can be decoded, and that xz
 * accepts what lzma_compress writes. They also check how damaged, truncated, oversized or
 * memory-hungry input is reported. Failures throw data_error or error carrying an
 * error_description_info, which description_of extracts, and a failed decode must leave out
 * untouched.
 */
#include "util/exception.h"
#include "util/lzma.h"
#include "support/temp_folder.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <gtest/gtest.h>
#include <lzma.h>

#include <cstring>
#include <random>
#include <string>

namespace corvane {
namespace {

// The generator is seeded, so every run tests the same bytes. Random bytes barely compress.
std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(byte(rng));
    return data;
}

// Repetitive text that packs well, so the packed size is far below the unpacked one.
std::string text_bytes(std::size_t size) {
    std::string data;
    for (std::size_t i = 0; data.size() < size; ++i)
        data += "line " + std::to_string(i % 97) + " of the test text\n";
    data.resize(size);
    return data;
}

// Runs f and returns the description attached to the Exception it throws. It returns a marker
// string when nothing is thrown or no description is attached. Other exception types pass through
// and fail the test.
template <typename Exception, typename Function> std::string description_of(Function f) {
    try {
        f();
    } catch (const Exception& e) {
        const std::string* description = boost::get_error_info<error_description_info>(e);
        return description ? *description : "<no description>";
    }
    return "<nothing thrown>";
}

TEST(Lzma, RoundTripsAcrossBufferBoundaries) {
    // The inputs are empty, one byte, sizes on both sides of 1024, 2048, and large random and text
    // inputs that span many buffers.
    const std::string inputs[] = {
        "",
        "a",
        random_bytes(1023, 1),
        random_bytes(1024, 2),
        random_bytes(1025, 3),
        random_bytes(2048, 4),
        random_bytes(100000, 5),
        text_bytes(300000),
    };
    for (const std::string& in : inputs) {
        const std::string packed = lzma_compress(in);
        EXPECT_EQ(lzma_decompress(packed), in) << in.size();
        // The out overload must replace the old contents, not append to them.
        std::string out = "old contents";
        lzma_decompress(packed, out);
        EXPECT_EQ(out, in) << in.size();
        std::string repacked = "old contents";
        lzma_compress(in, repacked);
        // Compression is deterministic: both overloads produce the same bytes.
        EXPECT_EQ(repacked, packed) << in.size();
    }
}

TEST(Lzma, DecodesWhatXzWrites) {
    corvane::test::temp_folder folder;
    const std::string a = text_bytes(5000);
    const std::string b = random_bytes(3000, 9);
    folder.put("a", a);
    folder.put("b", b);
    struct row {
        const char* options;
        const char* file;
        const std::string& content;
    };
    // The rows cover presets 0, 3, 6 and 9 (the last in extreme mode) and the checks none, CRC32,
    // SHA-256 and xz's default.
    const row rows[] = {
        {"-3", "a", a},
        {"-9e --check=sha256", "a", a},
        {"-0 --check=none", "b", b},
        {"-6 --check=crc32", "b", b},
    };
    for (const row& r : rows) {
        ASSERT_TRUE(corvane::test::run(std::string("xz -c ") + r.options + " " + folder.quoted(r.file) + " > " +
                              folder.quoted("packed.xz")));
        EXPECT_EQ(lzma_decompress(folder.get("packed.xz")), r.content) << r.options;
    }
}

TEST(Lzma, DecodesConcatenatedStreamsWithPadding) {
    corvane::test::temp_folder folder;
    const std::string a = text_bytes(4000);
    const std::string b = random_bytes(1500, 10);
    folder.put("a", a);
    folder.put("b", b);
    ASSERT_TRUE(corvane::test::run("xz -c " + folder.quoted("a") + " > " + folder.quoted("a.xz")));
    ASSERT_TRUE(corvane::test::run("xz -c " + folder.quoted("b") + " > " + folder.quoted("b.xz")));
    // .xz allows zero padding between and after streams in multiples of four bytes. xz -t confirms
    // the padded file is valid.
    const std::string padding(8, '\0');
    const std::string joined = folder.get("a.xz") + folder.get("b.xz");
    const std::string padded = folder.get("a.xz") + padding + folder.get("b.xz") + padding;
    folder.put("padded.xz", padded);
    ASSERT_TRUE(corvane::test::run("xz -t " + folder.quoted("padded.xz")));
    EXPECT_EQ(lzma_decompress(joined), a + b);
    EXPECT_EQ(lzma_decompress(padded), a + b);
    // A stream after padding is still decoded, and the outputs of all the streams are joined.
    EXPECT_EQ(lzma_decompress(padded + lzma_compress("c")), a + b + "c");
}

TEST(Lzma, WritesStreamsXzAcceptsWithCrc64) {
    corvane::test::temp_folder folder;
    for (const std::string& in : {std::string(), text_bytes(70000), random_bytes(5000, 12)}) {
        folder.put("packed.xz", lzma_compress(in));
        EXPECT_TRUE(corvane::test::run("xz -t " + folder.quoted("packed.xz")));
        ASSERT_TRUE(corvane::test::run("xz -dc " + folder.quoted("packed.xz") + " > " + folder.quoted("unpacked")));
        EXPECT_EQ(folder.get("unpacked"), in);
        ASSERT_TRUE(
            corvane::test::run("xz --robot --list " + folder.quoted("packed.xz") + " > " + folder.quoted("list")));
        const std::string list = folder.get("list");
        // --robot --list prints tab-separated fields. The check must be CRC64, and the file line's
        // second field, the stream count, must be 1.
        EXPECT_NE(list.find("\tCRC64\t"), std::string::npos) << list;
        EXPECT_NE(list.find("\nfile\t1\t"), std::string::npos) << list;
    }
}

TEST(Lzma, ReportsDamagedInputAndKeepsTheOutput) {
    const std::string packed = lzma_compress(text_bytes(20000));
    // The block's CRC64 sits just before the index, whose size the footer gives.
    const auto* footer = reinterpret_cast<const std::uint8_t*>(packed.data() + packed.size() - 12);
    // The footer is the last 12 bytes: a CRC32, then the little-endian backward size at offsets 4
    // to 7, then flags and magic.
    const std::uint32_t backward_size =
        footer[4] | footer[5] << 8 | footer[6] << 16 | std::uint32_t{footer[7]} << 24;
    // The index is (backward_size + 1) * 4 bytes long. For example, a backward_size of 2 puts its
    // start 12 + 12 bytes before the end.
    const std::size_t index_start = packed.size() - 12 - (std::size_t{backward_size} + 1) * 4;
    std::string damaged_check = packed;
    // Flips one bit in the last byte of the block's check, just before the index.
    damaged_check[index_start - 1] ^= 0x40;
    std::string damaged_data = packed;
    // Flips bits in the middle of the packed bytes, which lies inside the compressed data.
    damaged_data[packed.size() / 2] ^= 0x55;
    struct row {
        std::string in;
        const char* description;
    };
    // Empty input and cut streams count as truncated. Text without the stream magic counts as
    // another format. A bad check, bad data or non-zero bytes after the stream count as corrupt.
    const row rows[] = {
        {"", "Compressed file is truncated or otherwise corrupt"},
        {packed.substr(0, packed.size() - 1), "Compressed file is truncated or otherwise corrupt"},
        {packed.substr(0, 20), "Compressed file is truncated or otherwise corrupt"},
        {"this is not a stream at all", "The input is not in the .xz format"},
        {damaged_check, "Compressed file is corrupt"},
        {damaged_data, "Compressed file is corrupt"},
        {packed + "trailing garbage", "Compressed file is corrupt"},
    };
    for (const row& r : rows) {
        std::string out = "kept";
        EXPECT_EQ(description_of<data_error>([&] { lzma_decompress(r.in, out); }), r.description)
            << r.in.size();
        // Every failure leaves out as it was, so a caller never sees partial output.
        EXPECT_EQ(out, "kept");
    }
}

TEST(Lzma, RecordsTheThrowLocation) {
    try {
        lzma_decompress("");
        FAIL() << "nothing thrown";
    } catch (const data_error& e) {
        const char* const* function = boost::get_error_info<boost::throw_function>(e);
        ASSERT_NE(function, nullptr);
        // The throw site is recorded: the function is handle_lzma_return_code, and the file path
        // contains util/lzma.
        EXPECT_NE(std::string(*function).find("handle_lzma_return_code(lzma_ret)"), std::string::npos);
        EXPECT_NE(std::string(*boost::get_error_info<boost::throw_file>(e)).find("util/lzma"),
                  std::string::npos);
    }
}

TEST(Lzma, BoundedDecompressionStopsBeyondTheExpectedSize) {
    const std::string content = text_bytes(50000);
    const std::string packed = lzma_compress(content);
    std::string out;
    // The third argument bounds the output size. Exactly the content size succeeds, a larger bound
    // succeeds, and 0 suffices for the empty stream.
    lzma_decompress(packed, out, content.size());
    EXPECT_EQ(out, content);
    lzma_decompress(packed, out, content.size() + 1000);
    EXPECT_EQ(out, content);
    lzma_decompress(lzma_compress(""), out, 0);
    EXPECT_EQ(out, "");
    // A bound one byte short of the content, or far short of it, is reported as corrupt data,
    // again without touching out.
    for (std::size_t limit : {content.size() - 1, std::size_t{1024}, std::size_t{1000}, std::size_t{0}}) {
        out = "kept";
        EXPECT_EQ(description_of<data_error>([&] { lzma_decompress(packed, out, limit); }),
                  "Compressed file is corrupt")
            << limit;
        EXPECT_EQ(out, "kept");
    }
}

TEST(Lzma, StopsABombEarly) {
    // 16 MiB of zeros pack into a few kilobytes; the bound stops the unpacking long before.
    const std::string bomb = lzma_compress(std::string(std::size_t{16} << 20, '\0'));
    std::string out;
    // A 4096-byte bound fails the same way as damaged data.
    EXPECT_EQ(description_of<data_error>([&] { lzma_decompress(bomb, out, 4096); }),
              "Compressed file is corrupt");
}

TEST(Lzma, RefusesStreamsNeedingMoreThanTheMemoryLimit) {
    // Raise the dictionary size in the block header to 1 GiB and fix the header's CRC32.
    std::string packed = lzma_compress("small");
    // The block header follows the 12-byte stream header. Its first byte gives its size as (byte +
    // 1) * 4, and its last four bytes are a CRC32 over the rest of it.
    auto* header = reinterpret_cast<std::uint8_t*>(packed.data() + 12);
    const std::size_t header_size = (std::size_t{header[0]} + 1) * 4;
    ASSERT_EQ(header[1], 0);    // one filter, no sizes
    ASSERT_EQ(header[2], 0x21); // LZMA2
    ASSERT_EQ(header[3], 1);    // one property byte
    header[4] = 36;             // 2 << (36 / 2 + 11) = 1 GiB
    // Recomputing the CRC32 keeps the header valid, so the raised dictionary size is the only
    // change.
    const std::uint32_t crc = lzma_crc32(header, header_size - 4, 0);
    for (int i = 0; i < 4; ++i)
        header[header_size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    corvane::test::temp_folder folder;
    folder.put("packed.xz", packed);
    ASSERT_TRUE(corvane::test::run("xz -t " + folder.quoted("packed.xz"))); // still a valid stream
    // xz itself still decodes the stream, yet lzma_decompress must refuse it. The refusal is
    // expected as an error with this description.
    EXPECT_EQ(description_of<error>([&] { lzma_decompress(packed); }), "Unknown error, possibly a bug");
}

} // namespace
} // namespace corvane
