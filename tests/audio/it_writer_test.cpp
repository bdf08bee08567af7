/*
 * Checks write_it byte by byte on the minimal module, then checks that read_it_text turns a small
 * text song into bytes that libopenmpt loads with the stated title, counts and duration. Bad text
 * must throw std::invalid_argument naming its line. The it_make command must write the same bytes
 * as the library and must fail on bad input. The offsets read below are little-endian fields of
 * the IT file header, the sample header and the packed pattern.
 */
#include "it_writer.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace corvane::tools {
namespace {

// Casts through uint8_t so bytes from 0x80 up read as 128 to 255, not as negative chars.
int u8(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}
// Reads little-endian, so the bytes 0x14, 0x02 read as 0x0214.
int u16(const std::string& b, std::size_t at) {
    return u8(b, at) | u8(b, at + 1) << 8;
}
std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

// Plays pattern 0, then 1, then 0 again. '#' starts a comment, even after a row.
constexpr const char* song_text = R"(# two patterns, two samples
name Test song
speed 4
tempo 150
sample square 64 loop
sample sine 128 loop c5 16000 volume 48 amplitude 90
order 0 1 0
pattern 32
row 0 1 C-5 1 64
row 16 2 E-5 2   # second channel
pattern 16
row 0 1 G#4 2 40
row 8 1 off
)";

TEST(ItWriter, TheMinimalModuleHasTheKnownLayout) {
    const std::string b = write_it(minimal_it_module());
    EXPECT_EQ(b.substr(0, 4), "IMPM");
    EXPECT_EQ(u16(b, 32), 2); // orders, with the end marker
    EXPECT_EQ(u16(b, 34), 0); // instruments
    EXPECT_EQ(u16(b, 36), 1); // samples
    EXPECT_EQ(u16(b, 38), 1); // patterns
    EXPECT_EQ(u16(b, 40), 0x0214);
    EXPECT_EQ(u16(b, 42), 0x0214);
    EXPECT_EQ(u16(b, 44), 0x09);
    EXPECT_EQ(u8(b, 48), 128);
    EXPECT_EQ(u8(b, 49), 48);
    EXPECT_EQ(u8(b, 50), 6);
    EXPECT_EQ(u8(b, 51), 125);
    EXPECT_EQ(u8(b, 52), 128);
    // Channel 1 is panned to the middle (32), and channel 2 carries the 0x80 bit that disables it.
    EXPECT_EQ(u8(b, 64), 32);
    EXPECT_EQ(u8(b, 65), 32 | 0x80);
    EXPECT_EQ(u8(b, 128), 64);
    // The order list is pattern 0 followed by the 0xFF end marker, which counts among the 2
    // orders. The sample and pattern offsets follow it, at 194 and 198.
    EXPECT_EQ(u8(b, 192), 0x00);
    EXPECT_EQ(u8(b, 193), 0xFF);
    const std::uint32_t sample_at = u32(b, 194), pattern_at = u32(b, 198);
    EXPECT_EQ(b.substr(sample_at, 4), "IMPS");
    EXPECT_EQ(u8(b, sample_at + 17), 64);
    // Flags 0x11 mean sample data is present and looping is on; byte 46 holds 0x01 for signed
    // data.
    EXPECT_EQ(u8(b, sample_at + 18), 0x11);
    EXPECT_EQ(u8(b, sample_at + 19), 64);
    EXPECT_EQ(u8(b, sample_at + 46), 0x01);
    EXPECT_EQ(u32(b, sample_at + 48), 64u);
    EXPECT_EQ(u32(b, sample_at + 52), 0u);
    EXPECT_EQ(u32(b, sample_at + 56), 64u);
    EXPECT_EQ(u32(b, sample_at + 60), 33452u);
    EXPECT_EQ(u16(b, pattern_at + 2), 32);
    // The packed pattern takes 6 bytes for row 0, plus one end-of-row 0 for each of the other 31
    // rows.
    EXPECT_EQ(u16(b, pattern_at), 6 + 31);
    // Channel byte 0x81 is channel 1 with a mask following it. Mask 0x07 gives note 0x3C (C-5),
    // instrument 1 and volume 0x40, and the 0 ends the row.
    EXPECT_EQ(b.substr(pattern_at + 8, 7), std::string("\x81\x07\x3C\x01\x40\x00\x00", 7));
    const std::uint32_t data_at = u32(b, sample_at + 72);
    // The 64 bytes of sample data close the file.
    EXPECT_EQ(data_at + 64, b.size());
    EXPECT_EQ(u8(b, data_at), 127);
    EXPECT_EQ(static_cast<std::int8_t>(b[data_at + 63]), -127);
}

TEST(ItWriter, TheTextFormReadsIntoAModuleTheLibraryLoads) {
    const std::string bytes = write_it(read_it_text(song_text));
    openmpt::module module(bytes.data(), bytes.size());
    EXPECT_EQ(module.get_metadata("title"), "Test song");
    EXPECT_EQ(module.get_num_orders(), 3);
    EXPECT_EQ(module.get_num_patterns(), 2);
    EXPECT_EQ(module.get_num_samples(), 2);
    EXPECT_EQ(module.get_num_channels(), 2);
    EXPECT_EQ(module.get_pattern_num_rows(1), 16);
    // Row 0 of pattern 1 holds G#4, which the library numbers as octave 4 * 12 + semitone 8 + 1.
    EXPECT_EQ(module.get_pattern_row_channel_command(1, 0, 0, openmpt::module::command_note), 12 * 4 + 8 + 1);
    // 32 + 16 + 32 rows at speed 4, tempo 150: 80 * 4 * 2.5 / 150 s.
    EXPECT_NEAR(module.get_duration_seconds(), 80 * 4 * 2.5 / 150, 0.01);
}

TEST(ItWriter, BadTextNamesTheLine) {
    struct bad_case {
        const char* text;
        const char* message;
    };
    for (const auto& c : {bad_case{"speed 6\nsample triangle 8\n", "line 2: unknown wave 'triangle'"},
                          bad_case{"row 0 1 C-5\n", "line 1: row before any pattern"},
                          bad_case{"pattern 8\nrow 0 1 H-5\n", "line 2: bad note 'H-5'"},
                          bad_case{"tempo fast\n", "line 1: expected tempo"},
                          bad_case{"speed 6 7\n", "line 1: unexpected '7'"},
                          bad_case{"loudness 3\n", "line 1: unknown statement 'loudness'"}}) {
        // Each text must throw, so reaching ADD_FAILURE means the text parsed.
        try {
            read_it_text(c.text);
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The reader accepts an order that names pattern 1 when only one pattern is given; write_it is
    // what rejects it.
    EXPECT_THROW(write_it(read_it_text("order 1\npattern 4\n")), std::invalid_argument);
}

TEST(ItWriter, TheCommandWritesTheSameModule) {
    const corvane::test::temp_folder folder;
    folder.put("song.txt", song_text);
    const std::string tool = std::string(CORVANE_TOOLS_DIR) + "/it_make";
    // Runs the built command through the shell, and its output must match the bytes made
    // in-process.
    ASSERT_TRUE(corvane::test::run(tool + " " + folder.quoted("song.txt") + " " + folder.quoted("song.it")));
    EXPECT_EQ(folder.get("song.it"), write_it(read_it_text(song_text)));
    // A bare 'speed' must make the command fail; its error text is sent to /dev/null.
    folder.put("bad.txt", "speed\n");
    EXPECT_FALSE(corvane::test::run(tool + " " + folder.quoted("bad.txt") + " " + folder.quoted("bad.it") +
                                    " 2>/dev/null"));
}

} // namespace
} // namespace corvane::tools
