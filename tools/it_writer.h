#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::tools {

// A small Impulse Tracker module: 8-bit samples without instruments, packed patterns.

struct it_sample {
    std::string name;
    std::vector<std::int8_t> data;
    bool loop = false;
    std::uint32_t loop_begin = 0;
    std::uint32_t loop_end = 0;
    std::uint32_t c5_speed = 33452;
    std::uint8_t volume = 64;
    std::uint8_t global_volume = 64;
};

// One cell of a pattern; rows count from 0, channels and samples from 1.
struct it_cell {
    static constexpr int no_note = -1;
    static constexpr int note_cut = 254;
    static constexpr int note_off = 255;

    int row = 0;
    int channel = 1;
    int note = no_note; // 0..119, C-0 to B-9; or note_cut, note_off
    int sample = 0;     // 0: none
    int volume = -1;    // 0..64; -1: none
};

struct it_pattern {
    int rows = 64;
    std::vector<it_cell> cells;
};

struct it_module {
    std::string name;
    int speed = 6;
    int tempo = 125;
    int global_volume = 128;
    int mix_volume = 48;
    std::vector<int> orders; // pattern numbers; the end marker is added when written
    std::vector<it_sample> samples;
    std::vector<it_pattern> patterns;
};

enum class it_wave { square, sine, saw, noise, silence };

// One period of the wave over length bytes, at the amplitude (1..127).
std::vector<std::int8_t> synthesize(it_wave wave, std::size_t length, int amplitude);

// The smallest module that plays audibly: one looping 64-byte square wave struck at C-5
// on row 0 of a 32-row pattern.
it_module minimal_it_module();

// The module file. Throws std::invalid_argument for values the format cannot hold.
std::string write_it(const it_module& module);

// Reads the text form, one statement a line (a word starting with "#" starts a comment):
//   name <words>            speed <n>            tempo <n>
//   sample <square|sine|saw|noise|silence> <length> [loop] [c5 <hz>] [volume <0..64>]
//          [amplitude <1..127>]
//   order <pattern>...
//   pattern <rows>          (the cells below belong to it)
//   row <row> <channel> <note> [<sample> [<volume>]]
// Notes are written C-5, C#5 ... B-9, or off, cut, ---. Throws std::invalid_argument
// naming the line for anything else.
it_module read_it_text(const std::string& text);

} // namespace corvane::tools
