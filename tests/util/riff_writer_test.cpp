/*
 * Checks the bytes riff_writer produces. The RIFF header's size is filled in when the outermost
 * level closes, and chunks and LIST chunks close in stack order. Four-byte codes are made from
 * text, and odd data is padded by a byte that its own size leaves out. The last test writes a WAV
 * file to a temporary folder and reads it back with sox through the shell.
 */
#include "util/riff_writer.h"

#include "util/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

namespace corvane {
namespace {

// Little-endian bytes of v, low byte first: 28 becomes 1C 00 00 00.
std::string le32(unsigned int v) {
    std::string s;
    for (int k = 0; k < 4; ++k)
        s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    return s;
}

std::string le16(unsigned int v) {
    return le32(v).substr(0, 2);
}

TEST(RiffWriter, HeaderAndOneChunk) {
    riff_writer w(qstring("WAVE"));
    const std::string data = "0123456789abcdef";
    w.open_chunk(qstring("fmt ")) << data;
    w.close_chunk();
    // Closing the chunk fills in its size, but the RIFF size stays zero until the outermost level
    // closes.
    EXPECT_EQ(w.str(), "RIFF" + le32(0) + "WAVE" + "fmt " + le32(16) + data);
    w.close_chunk();
    // 28 is 4 bytes of form type, 8 of chunk header and 16 of data; with the 8-byte RIFF header
    // that makes 36.
    EXPECT_EQ(w.str(), "RIFF" + le32(28) + "WAVE" + "fmt " + le32(16) + data);
    EXPECT_EQ(w.str().size(), 36u);
}

TEST(RiffWriter, OddDataIsPaddedOutsideItsOwnSize) {
    riff_writer w(riff_writer::code("TEST"));
    w.open_chunk(qstring("abc "));
    w.stream() << "xyz";
    w.close_chunk();
    w.open_chunk(qstring("next")) << "pq";
    w.close_chunk();
    w.close_chunk();
    // The size says 3 but a pad byte follows, and the RIFF size counts it: 4 + (8 + 3 + 1) + (8 +
    // 2).
    const std::string first = "abc " + le32(3) + "xyz" + std::string(1, '\0');
    const std::string second = "next" + le32(2) + "pq";
    EXPECT_EQ(w.str(), "RIFF" + le32(4 + 12 + 10) + "TEST" + first + second);
}

TEST(RiffWriter, ListSizeCoversItsChunksAndTheirPadding) {
    riff_writer w(qstring("FORM"));
    w.open_list(qstring("INFO"));
    w.open_chunk(qstring("ICMT")) << "hi!";
    w.close_chunk();
    w.open_chunk(qstring("INAM")) << "ab";
    w.close_chunk();
    w.close_chunk();
    w.open_chunk(qstring("tail")) << "z";
    w.close_chunk();
    w.close_chunk();
    const std::string list_body =
        "INFO" + ("ICMT" + le32(3) + "hi!" + std::string(1, '\0')) + ("INAM" + le32(2) + "ab");
    // The LIST size covers its type code, both subchunks and the pad after the odd ICMT data.
    const std::string list = "LIST" + le32(static_cast<unsigned>(list_body.size())) + list_body;
    const std::string tail = "tail" + le32(1) + "z" + std::string(1, '\0');
    EXPECT_EQ(w.str(),
              "RIFF" + le32(static_cast<unsigned>(4 + list.size() + tail.size())) + "FORM" + list + tail);
}

TEST(RiffWriter, CodesComeFromTheFirstFourBytesOrArePadded) {
    struct row {
        const char* text;
        unsigned int code;
    };
    const row rows[] = {
        {"data", 'd' | 'a' << 8 | 't' << 16 | 'a' << 24},
        {"data_and_more", 'd' | 'a' << 8 | 't' << 16 | 'a' << 24},
        {"abc", 'a' | 'b' << 8 | 'c' << 16},
        {"a", 'a'},
        {"", 0},
        {"\xff\x80zz", 0xFFu | 0x80u << 8 | 'z' << 16 | static_cast<unsigned>('z') << 24},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(riff_writer::code(r.text), r.code);
        riff_writer by_text(qstring("WAVE")), by_code(riff_writer::code("WAVE"));
        by_text.open_chunk(qstring(r.text));
        by_code.open_chunk(r.code);
        by_text.open_list(qstring(r.text));
        by_code.open_list(r.code);
        EXPECT_EQ(by_text.str(), by_code.str());
        // Offset 12 is the first chunk's id, after the RIFF id, size and form type; bytes above
        // 0x7F are stored unsigned, not sign-extended.
        EXPECT_EQ(by_text.str().substr(12, 4), le32(r.code));
    }
}

TEST(RiffWriter, ClosingWithNothingOpenThrows) {
    riff_writer w(qstring("WAVE"));
    w.close_chunk();
    const std::string complete = w.str();
    // With the RIFF level closed nothing is open, so another close throws and leaves the finished
    // bytes alone.
    EXPECT_THROW(w.close_chunk(), error);
    EXPECT_EQ(w.str(), complete);
}

TEST(RiffWriter, AFailedStreamStopsWritingWithoutThrowing) {
    riff_writer w(qstring("WAVE"));
    w.open_chunk(qstring("data")) << "abc";
    const std::string before = w.str();
    // After failbit is set, later writes, opens and closes neither throw nor change the bytes, so
    // even the data chunk's size is never filled in.
    w.stream().setstate(std::ios::failbit);
    w.stream() << "more";
    w.open_chunk(qstring("next"));
    EXPECT_NO_THROW(w.close_chunk());
    EXPECT_NO_THROW(w.close_chunk());
    EXPECT_NO_THROW(w.close_chunk());
    EXPECT_EQ(w.str(), before);
}

class temp_folder {
public:
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a mutable string and path_ is
    // read from it afterwards.
    temp_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "riff_writer_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~temp_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command on paths of our own temporary folder; its output goes to a file.
std::string run(const std::string& command, const std::filesystem::path& output) {
    // Stdout and stderr both go to the file, so a failing status is reported together with the
    // tool's messages.
    const int status = std::system((command + " > '" + output.string() + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << command << "\n" << read_file(output);
    return read_file(output);
}

TEST(RiffWriter, WavFileOpensInAnIndependentReader) {
    // 8-bit mono PCM: the odd-sized comment and data chunks need their pad bytes.
    const std::string samples = {char(0x80), char(0x90), char(0x70), char(0xFF), char(0x00)};
    riff_writer w(qstring("WAVE"));
    std::ostream& fmt = w.open_chunk(qstring("fmt "));
    // A 16-byte PCM format block: format 1, one channel, 8000 samples and 8000 bytes per second,
    // block align 1, 8 bits per sample.
    fmt << le16(1) << le16(1) << le32(8000) << le32(8000) << le16(1) << le16(8);
    w.close_chunk();
    w.open_list(qstring("INFO"));
    w.open_chunk(qstring("ICMT")) << "ok" << '\0';
    w.close_chunk();
    w.close_chunk();
    w.open_chunk(qstring("data")) << samples;
    w.close_chunk();
    w.close_chunk();

    const temp_folder folder;
    const std::filesystem::path wav = folder.path() / "tone.wav";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // soxi reads it.
    std::ofstream(wav, std::ios::binary) << w.str();

    const std::string info = run("soxi '" + wav.string() + "'", folder.path() / "info.txt");
    EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 8000"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 8-bit"), std::string::npos) << info;
    EXPECT_NE(info.find("= 5 samples"), std::string::npos) << info;

    const std::filesystem::path raw = folder.path() / "tone.raw";
    const std::string messages =
        run("sox '" + wav.string() + "' -t raw '" + raw.string() + "'", folder.path() / "convert.txt");
    EXPECT_EQ(messages, "");
    // Exactly five bytes come back, so neither pad byte was read as a sample.
    EXPECT_EQ(read_file(raw), samples);
}

} // namespace
} // namespace corvane
