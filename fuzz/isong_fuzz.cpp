// Reads arbitrary bytes as a song script over a few small clips, then plays the song for a
// bounded number of reads, changing a parameter and the variant on the way. Only songs of
// a few hundred instructions are played: a long one may rightly start a voice or raise an
// event per instruction at every pass, which costs time and memory without finding more.
#include "audio/isong_reader.h"
#include "audio/sample_clip.h"
#include "audio/source.h"
#include "util/exception.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utf8.h>
#include <vector>

using namespace corvane;
using namespace corvane::audio;

namespace {

// A clip of a known length whose samples follow their index.
class counting_source : public source {
public:
    explicit counting_source(std::uint64_t length) { length_ = length; }

    std::uint64_t read(short* buffer, std::uint64_t count) override {
        std::uint64_t n = 0;
        for (; n < count && position_ < length_; ++n, ++position_)
            buffer[n] = static_cast<short>(position_ * 977);
        return n;
    }
};

clip_ptr clip_of(std::uint64_t length) {
    return clip_ptr(new sample_clip(new counting_source(length)));
}

const isong::clip_map& clips() {
    static const isong::clip_map map = {
        {qstring("a"), clip_of(64)},        {qstring("b"), clip_of(256)}, {qstring("x_calm"), clip_of(100)},
        {qstring("x_storm"), clip_of(200)}, {qstring(""), clip_of(2)},
    };
    return map;
}

constexpr std::size_t max_played_program = 512;

void play(source& s) {
    std::vector<short> buffer(128);
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t count = i % 4 == 3 ? 0 : buffer.size() - static_cast<std::size_t>(i % 3) * 2;
        if (s.read(buffer.data(), count) > count)
            std::abort();
        if (i == 3)
            s.set_parameter(qstring("p"), 1);
        if (i == 5 || i == 8)
            s.set_parameter(qstring("variant"), qstring(i == 5 ? "calm" : "storm"));
        s.take_events();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    isong_ptr song;
    try {
        song = read_isong(script, qstring("fuzz/isong.txt"), "fuzz", clips());
    } catch (const parse_error&) {
        return 0;
    } catch (const utf8::exception&) {
        // An escaped code point that is no valid one; the lexer lets it through.
        return 0;
    }
    if (song->program.size() > max_played_program)
        return 0;
    const std::unique_ptr<source> s(song->start());
    play(*s);
    return 0;
}
