/*
 * Turns a module description into Impulse Tracker file bytes, and parses the line-based text form
 * into that description. read_it_text passes each line to parse_line, which adds samples, orders,
 * patterns and cells to the module in the order they appear. write_it then checks the whole module
 * with check before it writes anything. The file is built in one string: header, order list with
 * its end marker, a table of offsets, sample headers, packed patterns and last the sample data.
 * Offsets that are not yet known are reserved as zeros and patched with poke32 once the item they
 * point at has been appended.
 */
#include "it_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace corvane::tools {

namespace {

constexpr int channel_count = 64;
// Where a sample header keeps the offset of its data.
constexpr std::size_t sample_data_field = 72;
constexpr std::uint16_t tracker_version = 0x0214;
constexpr std::uint16_t stereo_linear_slides = 0x09;
constexpr std::uint8_t sample_present = 0x01;
constexpr std::uint8_t sample_loops = 0x10;
constexpr std::uint8_t signed_samples = 0x01;
constexpr std::uint8_t order_end = 0xFF;
constexpr std::uint8_t pan_centre = 32;
constexpr std::uint8_t channel_disabled = 0x80;

// Writes only the low byte of v, so -1 comes out as 0xFF.
void put8(std::string& out, int v) {
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(v)));
}

// Little-endian, low byte first: 0x1234 comes out as 0x34 then 0x12.
void put16(std::string& out, std::uint32_t v) {
    put8(out, v & 0xFF);
    put8(out, (v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Overwrites four bytes already in out, little-endian, and appends nothing, so the caller must
// have reserved them.
void poke32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A text field of fixed size, zero-padded; the last byte stays zero.
void put_text(std::string& out, const std::string& text, std::size_t size) {
    // A 26-byte field holds at most 25 characters, so "name" of 30 characters keeps its first 25
    // and then a zero.
    std::string field = text.substr(0, size - 1);
    field.resize(size, '\0');
    out += field;
}

// All check and parse errors are std::invalid_argument, which is the only type read_it_text
// catches to add the line number.
void require(bool ok, const std::string& what) {
    if (!ok)
        throw std::invalid_argument(what);
}

// Starts from 1 so a module with no cells still enables one channel. Channel n, counting from 1,
// sits at header index n - 1, so indices below the result stay enabled: cells on channels 1 and 3
// give 3, which enables indices 0..2.
int used_channels(const it_module& module) {
    int used = 1;
    for (const it_pattern& p : module.patterns)
        for (const it_cell& c : p.cells)
            used = std::max(used, c.channel);
    return used;
}

void write_header(std::string& out, const it_module& module) {
    out += "IMPM";
    put_text(out, module.name, 26);
    put16(out, 0);
    // The count includes the end marker that write_it appends after the orders.
    put16(out, static_cast<std::uint32_t>(module.orders.size() + 1));
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(module.samples.size()));
    put16(out, static_cast<std::uint32_t>(module.patterns.size()));
    put16(out, tracker_version);
    put16(out, tracker_version);
    put16(out, stereo_linear_slides);
    put16(out, 0);
    put8(out, module.global_volume);
    put8(out, module.mix_volume);
    put8(out, module.speed);
    put8(out, module.tempo);
    put8(out, 128);
    put8(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, 0);
    const int used = used_channels(module);
    for (int c = 0; c < channel_count; ++c)
        put8(out, c < used ? pan_centre : pan_centre | channel_disabled);
    for (int c = 0; c < channel_count; ++c)
        put8(out, 64);
}

// 4 + 12 + 4 + 26 + 2 bytes come before the length, and length, loop begin, loop end, C5 speed and
// two zero words fill bytes 48..71. The data offset therefore lands at 72, the value of
// sample_data_field, and reordering fields here must change that constant.
void write_sample_header(std::string& out, const it_sample& s, std::uint32_t data_offset) {
    out += "IMPS";
    put_text(out, "", 12);
    put8(out, 0);
    put8(out, s.global_volume);
    // A sample with no data is written without the present flag, and the loop flag is set on its
    // own.
    put8(out, (s.data.empty() ? 0 : sample_present) | (s.loop ? sample_loops : 0));
    put8(out, s.volume);
    put_text(out, s.name, 26);
    put8(out, signed_samples);
    put8(out, 0);
    put32(out, static_cast<std::uint32_t>(s.data.size()));
    put32(out, s.loop_begin);
    put32(out, s.loop_end);
    put32(out, s.c5_speed);
    put32(out, 0);
    put32(out, 0);
    put32(out, data_offset);
    put32(out, 0);
}

// Sorting a copy lets cells be given in any order, and the stable sort keeps cells with the same
// row and channel in input order. Each row ends with a zero byte. A 32-row pattern with one cell
// (channel 1, note, sample, volume) packs to 5 + 32 = 37 bytes.
std::string pack_rows(const it_pattern& pattern) {
    std::vector<it_cell> cells = pattern.cells;
    std::stable_sort(cells.begin(), cells.end(), [](const it_cell& a, const it_cell& b) {
        return a.row != b.row ? a.row < b.row : a.channel < b.channel;
    });
    std::string packed;
    auto cell = cells.begin();
    for (int row = 0; row < pattern.rows; ++row) {
        // One cursor moves through all rows and relies on the sort, so each cell is visited once
        // in total.
        for (; cell != cells.end() && cell->row == row; ++cell) {
            // Bit 1 is note, bit 2 is sample, bit 4 is volume; only the fields whose bit is set
            // follow, in that order.
            const int mask = (cell->note != it_cell::no_note ? 1 : 0) | (cell->sample > 0 ? 2 : 0) |
                             (cell->volume >= 0 ? 4 : 0);
            put8(packed, cell->channel | 0x80);
            put8(packed, mask);
            if (mask & 1)
                put8(packed, cell->note);
            if (mask & 2)
                put8(packed, cell->sample);
            if (mask & 4)
                put8(packed, cell->volume);
        }
        put8(packed, 0);
    }
    return packed;
}

// Runs before any byte is written, so an invalid module gives an exception and no partial output.
void check(const it_module& module) {
    require(module.speed >= 1 && module.speed <= 255, "speed must be 1..255");
    require(module.tempo >= 32 && module.tempo <= 255, "tempo must be 32..255");
    require(module.orders.size() < 255, "too many orders");
    for (int o : module.orders)
        require(o >= 0 && o < static_cast<int>(module.patterns.size()), "order names no pattern");
    for (const it_sample& s : module.samples) {
        require(s.volume <= 64 && s.global_volume <= 64, "sample volume must be 0..64");
        // The loop end may equal the data length, so looping a whole 64-byte wave uses begin 0 and
        // end 64.
        require(!s.loop || (s.loop_begin < s.loop_end && s.loop_end <= s.data.size()),
                "sample loop out of range");
    }
    for (const it_pattern& p : module.patterns) {
        require(p.rows >= 1 && p.rows <= 200, "pattern rows must be 1..200");
        for (const it_cell& c : p.cells) {
            require(c.row >= 0 && c.row < p.rows, "row out of range");
            require(c.channel >= 1 && c.channel <= channel_count, "channel must be 1..64");
            require(c.note == it_cell::no_note || (c.note >= 0 && c.note <= 119) ||
                        c.note == it_cell::note_cut || c.note == it_cell::note_off,
                    "bad note");
            // Sample 0 means none and numbers count from 1, so the sample count itself is the
            // upper bound.
            require(c.sample >= 0 && c.sample <= static_cast<int>(module.samples.size()),
                    "cell names no sample");
            require(c.volume >= -1 && c.volume <= 64, "cell volume must be 0..64");
        }
    }
}

} // namespace

// Index i maps to phase i / length in [0, 1) over one period: with length 64 the square is
// +amplitude for i 0..31 and -amplitude from 32. Noise comes from a linear congruential generator
// that restarts from the same seed on each call, so equal arguments give equal bytes. silence
// leaves v at 0.
std::vector<std::int8_t> synthesize(it_wave wave, std::size_t length, int amplitude) {
    std::vector<std::int8_t> data(length);
    std::uint32_t noise = 0x12345678;
    for (std::size_t i = 0; i < length; ++i) {
        const double phase = static_cast<double>(i) / static_cast<double>(length);
        double v = 0;
        switch (wave) {
        case it_wave::square:
            v = phase < 0.5 ? 1 : -1;
            break;
        case it_wave::sine:
            v = std::sin(2 * std::numbers::pi * phase);
            break;
        case it_wave::saw:
            v = 2 * phase - 1;
            break;
        case it_wave::noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 16 bits, 0..65535, scale to -1 up to just under 1.
            v = static_cast<double>(noise >> 16) / 32768.0 - 1;
            break;
        case it_wave::silence:
            break;
        }
        data[i] = static_cast<std::int8_t>(std::lround(v * amplitude));
    }
    return data;
}

it_module minimal_it_module() {
    it_module module;
    it_sample square;
    square.data = synthesize(it_wave::square, 64, 127);
    square.loop = true;
    square.loop_end = 64;
    module.samples.push_back(square);
    module.orders = {0};
    it_pattern pattern;
    pattern.rows = 32;
    // Row 0, channel 1, note 60 (C-5), sample 1, volume 64.
    pattern.cells.push_back({0, 1, 60, 1, 64});
    module.patterns.push_back(pattern);
    return module;
}

// Sample data comes after all patterns, so sample headers are first written with offset 0.
// header_at keeps each header's start, and the offset is patched at header_at + sample_data_field
// once the data's position is known.
std::string write_it(const it_module& module) {
    check(module);
    std::string out;
    write_header(out, module);
    for (int o : module.orders)
        put8(out, o);
    put8(out, order_end);
    const std::size_t sample_offsets = out.size();
    // Reserves one zeroed 4-byte offset per sample, then one per pattern, each patched when its
    // item is appended.
    out.resize(out.size() + 4 * (module.samples.size() + module.patterns.size()));
    const std::size_t pattern_offsets = sample_offsets + 4 * module.samples.size();
    std::vector<std::size_t> header_at;
    for (std::size_t i = 0; i < module.samples.size(); ++i) {
        poke32(out, sample_offsets + 4 * i, static_cast<std::uint32_t>(out.size()));
        header_at.push_back(out.size());
        write_sample_header(out, module.samples[i], 0);
    }
    for (std::size_t i = 0; i < module.patterns.size(); ++i) {
        poke32(out, pattern_offsets + 4 * i, static_cast<std::uint32_t>(out.size()));
        const std::string packed = pack_rows(module.patterns[i]);
        // Pattern header: packed length, row count, then four zero bytes before the packed rows.
        put16(out, static_cast<std::uint32_t>(packed.size()));
        put16(out, static_cast<std::uint32_t>(module.patterns[i].rows));
        put32(out, 0);
        out += packed;
    }
    for (std::size_t i = 0; i < module.samples.size(); ++i) {
        poke32(out, header_at[i] + sample_data_field, static_cast<std::uint32_t>(out.size()));
        for (std::int8_t v : module.samples[i].data)
            put8(out, v);
    }
    return out;
}

namespace {

it_wave parse_wave(const std::string& name) {
    static const std::array<std::pair<const char*, it_wave>, 5> waves = {{{"square", it_wave::square},
                                                                          {"sine", it_wave::sine},
                                                                          {"saw", it_wave::saw},
                                                                          {"noise", it_wave::noise},
                                                                          {"silence", it_wave::silence}}};
    for (const auto& [text, wave] : waves)
        if (name == text)
            return wave;
    throw std::invalid_argument("unknown wave '" + name + "'");
}

// "C#5" matches letters at index 2, giving 5 * 12 + 2 / 2 = 61, and "C-5" gives 60. The octave is
// one digit, so B-9 gives 119, the largest value.
int parse_note(const std::string& text) {
    if (text == "---")
        return it_cell::no_note;
    if (text == "off")
        return it_cell::note_off;
    if (text == "cut")
        return it_cell::note_cut;
    static const std::string letters = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (text.size() == 3 && text[2] >= '0' && text[2] <= '9')
        for (std::size_t i = 0; i < letters.size(); i += 2)
            if (text.compare(0, 2, letters, i, 2) == 0)
                return static_cast<int>((text[2] - '0') * 12 + i / 2);
    throw std::invalid_argument("bad note '" + text + "'");
}

int parse_int(std::istringstream& words, const char* what) {
    int v = 0;
    if (!(words >> v))
        throw std::invalid_argument(std::string("expected ") + what);
    return v;
}

// Options may come in any order and may repeat, with later ones winning. A missing wave word
// leaves wave_name empty, which parse_wave rejects.
it_sample parse_sample(std::istringstream& words) {
    std::string wave_name;
    words >> wave_name;
    const it_wave wave = parse_wave(wave_name);
    const int length = parse_int(words, "sample length");
    if (length < 1 || length > (1 << 20))
        throw std::invalid_argument("sample length must be 1..1048576");
    it_sample s;
    int amplitude = 127;
    for (std::string option; words >> option;) {
        if (option == "loop") {
            s.loop = true;
        } else if (option == "c5") {
            s.c5_speed = static_cast<std::uint32_t>(parse_int(words, "c5 speed"));
        } else if (option == "volume") {
            // Out-of-range values are clamped, not rejected: volume 80 becomes 64 and amplitude 0
            // becomes 1.
            s.volume = static_cast<std::uint8_t>(std::clamp(parse_int(words, "volume"), 0, 64));
        } else if (option == "amplitude") {
            amplitude = std::clamp(parse_int(words, "amplitude"), 1, 127);
        } else {
            throw std::invalid_argument("unknown sample option '" + option + "'");
        }
    }
    s.data = synthesize(wave, static_cast<std::size_t>(length), amplitude);
    // A looping sample loops over its whole length, since loop_begin stays 0.
    if (s.loop)
        s.loop_end = static_cast<std::uint32_t>(length);
    return s;
}

it_cell parse_cell(std::istringstream& words) {
    it_cell cell;
    cell.row = parse_int(words, "row");
    cell.channel = parse_int(words, "channel");
    std::string note;
    if (!(words >> note))
        throw std::invalid_argument("expected note");
    cell.note = parse_note(note);
    // Sample and volume are optional. A failed read here leaves the stream failed, and parse_line
    // clears it to report the leftover word.
    if (int v; words >> v) {
        cell.sample = v;
        if (words >> v)
            cell.volume = v;
    }
    return cell;
}

// A comment starts at a "#" that begins a word, so notes such as C#5 stay whole.
std::string without_comment(const std::string& line) {
    // In "row 0 1 C#5 1 # lead" the '#' inside C#5 is skipped because a letter comes before it,
    // and the line is cut at the '#' that follows a space.
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
        if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1])))
            return line.substr(0, at);
    return line;
}

// A blank or comment-only line does nothing. Statements act at once, so row lines attach to the
// latest pattern, and sample and pattern numbers follow the order in which they appear.
void parse_line(const std::string& line, it_module& module) {
    std::istringstream words(without_comment(line));
    std::string keyword;
    if (!(words >> keyword))
        return;
    if (keyword == "name") {
        // The name is the rest of the line after leading spaces, with inner spaces kept.
        std::getline(words >> std::ws, module.name);
    } else if (keyword == "speed") {
        module.speed = parse_int(words, "speed");
    } else if (keyword == "tempo") {
        module.tempo = parse_int(words, "tempo");
    } else if (keyword == "sample") {
        module.samples.push_back(parse_sample(words));
    } else if (keyword == "order") {
        // Reading stops at the first word that is not a number, and the leftover check below
        // reports that word.
        for (int o; words >> o;)
            module.orders.push_back(o);
    } else if (keyword == "pattern") {
        module.patterns.push_back({parse_int(words, "pattern rows"), {}});
    } else if (keyword == "row") {
        if (module.patterns.empty())
            throw std::invalid_argument("row before any pattern");
        module.patterns.back().cells.push_back(parse_cell(words));
    } else {
        throw std::invalid_argument("unknown statement '" + keyword + "'");
    }
    // If a read failed before the end, the error is cleared and one more word is tried, and any
    // word found is an error. "row 0 1 C-5 x" fails reading the sample at "x" and then reports
    // "unexpected 'x'".
    if (std::string rest; !words.eof() && (words.clear(), words >> rest))
        throw std::invalid_argument("unexpected '" + rest + "'");
}

} // namespace

// Lines count from 1, blank and comment lines included. Ranges are not checked here, so range
// errors come later from write_it without a line number.
it_module read_it_text(const std::string& text) {
    it_module module;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        try {
            parse_line(line, module);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return module;
}

} // namespace corvane::tools
