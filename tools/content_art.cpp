#include "content_art.h"

#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace corvane::tools {

namespace {

// The lines of a source with their numbers; blank lines and '#' comments are dropped,
// except inside grids, where every line counts.
class art_lines {
public:
    explicit art_lines(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines_.push_back({number, line});
        }
    }

    // The next line that is neither blank nor a comment; false at the end.
    bool next_statement(std::istringstream& words) {
        while (at_ < lines_.size()) {
            const std::string& line = lines_[at_].second;
            current_ = lines_[at_++].first;
            const auto first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#')
                continue;
            words.clear();
            words.str(line);
            return true;
        }
        return false;
    }

    // The next n lines as they are, surrounding blanks trimmed.
    std::vector<std::string> grid(int n) {
        std::vector<std::string> rows;
        for (int i = 0; i < n; ++i) {
            if (at_ >= lines_.size())
                fail("the grid ends early");
            current_ = lines_[at_].first;
            std::string row = lines_[at_++].second;
            const auto first = row.find_first_not_of(" \t");
            const auto last = row.find_last_not_of(" \t");
            rows.push_back(first == std::string::npos ? "" : row.substr(first, last - first + 1));
        }
        return rows;
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw std::runtime_error("line " + std::to_string(current_) + ": " + message);
    }

private:
    std::vector<std::pair<int, std::string>> lines_;
    std::size_t at_ = 0;
    int current_ = 0;
};

long number(art_lines& lines, std::istringstream& words, long low, long high) {
    std::string word;
    if (!(words >> word))
        lines.fail("a number is missing");
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(word, &used, 0);
    } catch (const std::exception&) {
        lines.fail("not a number: " + word);
    }
    if (used != word.size() || v < low || v > high)
        lines.fail("not a number from " + std::to_string(low) + " to " + std::to_string(high) + ": " + word);
    return v;
}

std::string keyword(std::istringstream& words) {
    std::string word;
    words >> word;
    return word;
}

void check_row(art_lines& lines, const std::string& row, std::size_t width) {
    if (row.size() != width)
        lines.fail("a row of " + std::to_string(row.size()) + " characters, not " + std::to_string(width));
}

// An image number with the frame's marks: h mirror, v mirror, r turn a quarter.
std::uint16_t frame_value(art_lines& lines, const std::string& word) {
    std::size_t digits = 0;
    while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits])))
        ++digits;
    if (digits == 0 || digits > 4)
        lines.fail("not a frame: " + word);
    unsigned int value = unsigned(std::stoi(word.substr(0, digits)));
    if (value > 0x1FFF)
        lines.fail("an image number above 8191: " + word);
    for (const char mark : word.substr(digits)) {
        if (mark == 'h')
            value |= 0x2000;
        else if (mark == 'v')
            value |= 0x4000;
        else if (mark == 'r')
            value |= 0x8000;
        else
            lines.fail("not a frame mark: " + std::string(1, mark));
    }
    return std::uint16_t(value);
}

} // namespace

std::string font_from_art(const std::string& text) {
    std::string font(2048, '\0');
    art_lines lines(text);
    std::istringstream words;
    while (lines.next_statement(words)) {
        if (keyword(words) != "glyph")
            lines.fail("expected: glyph <code>");
        const long code = number(lines, words, 0, 255);
        const auto rows = lines.grid(8);
        for (int y = 0; y < 8; ++y) {
            check_row(lines, rows[std::size_t(y)], 8);
            unsigned char bits = 0;
            for (int x = 0; x < 8; ++x) {
                const char c = rows[std::size_t(y)][std::size_t(x)];
                if (c != '.' && c != '#')
                    lines.fail("a glyph pixel is '.' or '#'");
                if (c == '#')
                    bits |= static_cast<unsigned char>(1 << x);
            }
            font[std::size_t(code * 8 + y)] = char(bits);
        }
    }
    return font;
}

tile_set_data tile_set_from_art(const std::string& text) {
    tile_set_data set;
    std::map<char, std::uint32_t> palette;
    art_lines lines(text);
    std::istringstream words;
    while (lines.next_statement(words)) {
        const std::string word = keyword(words);
        if (word == "size") {
            set.width = int(number(lines, words, 1, 1024));
            set.height = int(number(lines, words, 1, 1024));
        } else if (word == "colour") {
            // colour <char> <0xRRGGBB> <opacity 0-255>
            std::string c;
            words >> c;
            if (c.size() != 1)
                lines.fail("a colour is named by one character");
            const auto rgb = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
            const auto opacity = std::uint32_t(number(lines, words, 0, 255));
            palette[c[0]] = (255 - opacity) << 24 | rgb;
        } else if (word == "image") {
            if (set.width == 0)
                lines.fail("an image before the size");
            std::vector<std::uint32_t> pixels;
            for (const std::string& row : lines.grid(set.height)) {
                check_row(lines, row, std::size_t(set.width));
                for (const char c : row) {
                    const auto found = palette.find(c);
                    if (found == palette.end())
                        lines.fail("no colour named " + std::string(1, c));
                    pixels.push_back(found->second);
                }
            }
            set.images.push_back(std::move(pixels));
        } else if (word == "tile") {
            tile_set_data::tile t;
            t.number = int(number(lines, words, 0, 0xFFFF));
            std::string frame;
            while (words >> frame)
                t.frames.push_back(frame_value(lines, frame));
            set.tiles.push_back(std::move(t));
        } else {
            lines.fail("unknown entry: " + word);
        }
    }
    return set;
}

tile_map_data tile_map_from_art(const std::string& text) {
    tile_map_data map;
    std::map<char, std::uint16_t> legend{{'.', 0}};
    const std::map<std::string, std::size_t> byte_grids{{"code", 0}, {"bounds", 1}, {"flags", 2}, {"back", 3}};
    art_lines lines(text);
    std::istringstream words;
    while (lines.next_statement(words)) {
        const std::string word = keyword(words);
        if (word == "tileset") {
            words >> map.tile_set;
        } else if (word == "size") {
            map.width = int(number(lines, words, 1, 4096));
            map.height = int(number(lines, words, 1, 4096));
            map.cells.assign(std::size_t(map.width * map.height), map_cell());
        } else if (word == "legend") {
            // legend <char> <tile number>
            std::string c;
            words >> c;
            if (c.size() != 1)
                lines.fail("a legend entry is one character");
            legend[c[0]] = std::uint16_t(number(lines, words, 0, 0xFFFE) + 1);
        } else if (word == "layer" || byte_grids.count(word)) {
            if (map.cells.empty())
                lines.fail("a grid before the size");
            const long layer = word == "layer" ? number(lines, words, 0, 3) : 0;
            const auto rows = lines.grid(map.height);
            for (int y = 0; y < map.height; ++y) {
                const std::string& row = rows[std::size_t(y)];
                check_row(lines, row, std::size_t(map.width));
                for (int x = 0; x < map.width; ++x) {
                    map_cell& cell = map.cells[std::size_t(x + y * map.width)];
                    const char c = row[std::size_t(x)];
                    if (word == "layer") {
                        const auto found = legend.find(c);
                        if (found == legend.end())
                            lines.fail("no legend entry for " + std::string(1, c));
                        cell.layers[layer] = found->second;
                        continue;
                    }
                    // One hexadecimal digit per cell; '.' is 0.
                    const int v = c == '.' ? 0 : std::isxdigit(static_cast<unsigned char>(c))
                                                     ? std::stoi(std::string(1, c), nullptr, 16)
                                                     : -1;
                    if (v < 0)
                        lines.fail("a cell byte is a hexadecimal digit or '.'");
                    std::uint8_t* bytes[] = {&cell.code, &cell.bounds, &cell.flags, &cell.back_count};
                    *bytes[byte_grids.at(word)] = std::uint8_t(v);
                }
            }
        } else if (word == "codes") {
            // codes <x> <y> <byte>: codes above 15 need more than one digit.
            const long x = number(lines, words, 0, map.width - 1);
            const long y = number(lines, words, 0, map.height - 1);
            map.cells[std::size_t(x + y * map.width)].code = std::uint8_t(number(lines, words, 0, 255));
        } else {
            lines.fail("unknown entry: " + word);
        }
    }
    if (map.tile_set.empty() || map.cells.empty())
        lines.fail("a map needs a tileset and a size");
    return map;
}

tile_set_data generated_tile_set(int count, int size, unsigned int seed) {
    std::mt19937 random(seed);
    tile_set_data set;
    set.width = size;
    set.height = size;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t base = random() & 0xFFFFFF;
        const int radius = size / 4 + int(random() % unsigned(size / 4 + 1));
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int dx = x - size / 2, dy = y - size / 2;
                const bool inside = dx * dx + dy * dy <= radius * radius;
                const std::uint32_t shade = std::uint32_t((x ^ y) & 0x1F) * 0x010101;
                pixels.push_back(inside ? ((base + shade) & 0xFFFFFF) : 0xFF000000);
            }
        set.images.push_back(std::move(pixels));
        set.tiles.push_back({i, {std::uint16_t(i + 1), std::uint16_t(((i + 1) % count + 1) | 0x2000)}, 0});
    }
    return set;
}

namespace {

void put_le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// A bottom-up 24-bit BMP without compression; rows padded to four bytes.
std::string encode_bmp(int width, int height, const std::vector<std::uint32_t>& pixels) {
    const int row_bytes = (width * 3 + 3) & ~3;
    const std::uint32_t data_size = std::uint32_t(row_bytes * height);
    std::string out = "BM";
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, std::uint32_t(width), 4);
    put_le(out, std::uint32_t(height), 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, data_size, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            put_le(out, pixels[std::size_t(y * width + x)], 3);
        out.append(std::size_t(row_bytes - width * 3), '\0');
    }
    return out;
}

struct banner_line {
    int y = 0;
    int scale = 1;
    std::uint32_t colour = 0;
    std::uint32_t shadow = 0;
    std::string text;
};

// Draws the line's glyphs centred across the image, each pixel a scale x scale block,
// the shadow first, one block down and right.
void draw_banner_line(tile_set_data& set, const std::string& font, const banner_line& line) {
    std::vector<std::uint32_t>& pixels = set.images.front();
    const int advance = 8 * line.scale;
    const int left = (set.width - advance * int(line.text.size())) / 2;
    const auto plot = [&](int x, int y, std::uint32_t colour) {
        for (int py = y; py < y + line.scale; ++py)
            for (int px = x; px < x + line.scale; ++px)
                if (px >= 0 && py >= 0 && px < set.width && py < set.height)
                    pixels[std::size_t(py) * std::size_t(set.width) + std::size_t(px)] = colour;
    };
    for (const int pass : {0, 1}) {
        const int offset = pass == 0 ? line.scale : 0;
        const std::uint32_t colour = pass == 0 ? line.shadow : line.colour;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const unsigned char code = static_cast<unsigned char>(line.text[i]);
            for (int row = 0; row < 8; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if ((static_cast<unsigned char>(font[std::size_t(code) * 8 + std::size_t(row)]) >> bit) & 1)
                        plot(left + int(i) * advance + bit * line.scale + offset,
                             line.y + row * line.scale + offset, colour);
        }
    }
}

} // namespace

mini_map_files mini_map_from_art(const std::string& text) {
    art_lines lines(text);
    std::istringstream words;
    std::map<char, std::uint32_t> palette;
    mini_map_files files;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    while (lines.next_statement(words)) {
        const std::string word = keyword(words);
        if (word == "size") {
            width = int(number(lines, words, 1, 1024));
            height = int(number(lines, words, 1, 1024));
        } else if (word == "colour") {
            std::string c;
            words >> c;
            if (c.size() != 1)
                lines.fail("a colour is named by one character");
            palette[c[0]] = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
        } else if (word == "cell") {
            std::string cell;
            for (int i = 0; i < 4; ++i)
                cell += (i ? " " : "") + std::to_string(number(lines, words, 0, 1023));
            files.cells += cell + "\n";
        } else if (word == "picture") {
            if (width == 0)
                lines.fail("the size comes before the picture");
            for (const std::string& row : lines.grid(height)) {
                check_row(lines, row, std::size_t(width));
                for (const char c : row) {
                    const auto found = palette.find(c);
                    if (found == palette.end())
                        lines.fail(std::string("no colour for '") + c + "'");
                    pixels.push_back(found->second);
                }
            }
        } else {
            lines.fail("expected: size, colour, cell or picture");
        }
    }
    if (pixels.empty())
        lines.fail("no picture");
    files.bmp = encode_bmp(width, height, pixels);
    return files;
}

tile_set_data banner_from_art(const std::string& text, const std::string& font) {
    art_lines lines(text);
    tile_set_data set;
    std::vector<banner_line> banner_lines;
    std::istringstream words;
    while (lines.next_statement(words)) {
        const std::string word = keyword(words);
        if (word == "size") {
            set.width = int(number(lines, words, 1, 4096));
            set.height = int(number(lines, words, 1, 4096));
        } else if (word == "text") {
            banner_line line;
            line.y = int(number(lines, words, -4096, 4096));
            line.scale = int(number(lines, words, 1, 64));
            line.colour = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
            line.shadow = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
            std::getline(words >> std::ws, line.text);
            banner_lines.push_back(line);
        } else {
            lines.fail("not a banner line: " + word);
        }
    }
    if (set.width == 0)
        lines.fail("the size is missing");
    set.images.emplace_back(std::size_t(set.width) * std::size_t(set.height), 0xFF000000u);
    for (const banner_line& line : banner_lines)
        draw_banner_line(set, font, line);
    set.tiles.push_back({0, {1}, 0});
    return set;
}

} // namespace corvane::tools
