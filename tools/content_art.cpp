/*
 * Turns small text sources into binary content: an 8x8 bitmap font, tile sets, a tile map, a
 * mini-map BMP with its cell list, a banner image and drawn figure and orb tiles, plus a seeded
 * random tile set. Every parser reads its source through art_lines, which hands out statements
 * (lines that are neither blank nor '#' comments). A loop then dispatches on the statement's first
 * word, and number, check_row and frame_value validate each field. Grids are read raw right after
 * their statement, from the same position, so a blank or comment line inside a grid counts as a
 * row. Errors throw std::runtime_error prefixed with the number of the last source line consumed.
 */
#include "content_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
    // Every line is kept with its 1-based number, blanks included, so that grids can see them. A
    // trailing '\r' is dropped so that CRLF sources parse the same as LF ones.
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
            // at_ is shared with grid, so statements and grid rows consume the same sequence of
            // lines in order. current_ follows each consumed line, skipped ones included.
            current_ = lines_[at_++].first;
            const auto first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#')
                continue;
            // clear resets the eof/fail state left by reading the previous statement to its end;
            // without it the new line could not be read.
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
            // Running out of lines throws instead of returning a short grid, so callers may index
            // rows 0 to n-1 freely.
            if (at_ >= lines_.size())
                fail("the grid ends early");
            current_ = lines_[at_].first;
            std::string row = lines_[at_++].second;
            const auto first = row.find_first_not_of(" \t");
            const auto last = row.find_last_not_of(" \t");
            // Only the ends are trimmed, and a row of only blanks becomes "". check_row then
            // rejects such a row for any positive width.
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
    // The number of the last line consumed, quoted by fail; 0 before any line is read.
    int current_ = 0;
};

// Reads the next word with base 0, so decimal, 0x hexadecimal and leading-0 octal are all
// accepted. The whole word must be used and the value must lie in [low, high]. For example, "0x1F"
// gives 31, "010" gives 8, and "12px" fails because only 2 of its 4 characters are used.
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

// The first word of a statement, always present because statements are never blank; it is "" only
// if the stream is already exhausted.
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
    // The image number takes the low 13 bits and the marks set the top three. For example, "12hr"
    // gives 12 | 0x2000 | 0x8000 = 0xA00C. A repeated mark changes nothing.
    std::size_t digits = 0;
    while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits])))
        ++digits;
    // At most four digits are allowed, so stoi cannot overflow before the 8191 check.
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
    // 256 codes × 8 rows, one byte per row; codes never given stay all zero, and a repeated code
    // overwrites the earlier one.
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
    // Statements may come in any order, but an image needs the size before it, and each of its
    // characters must already be in the palette.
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
            // The top byte stores 255 minus the opacity. So "colour r 0xFF0000 255" gives
            // 0x00FF0000, and opacity 0 gives 0xFF000000, the clear value the canvas starts with.
            palette[c[0]] = (255 - opacity) << 24 | rgb;
        } else if (word == "image") {
            if (set.width == 0)
                lines.fail("an image before the size");
            std::vector<std::uint32_t> pixels;
            // Pixels are stored row-major, top row first; each image holds exactly width × height
            // words.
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
            // Each remaining word on the line is one frame, in order. A tile with no frames is
            // accepted.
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
    // '.' always means an empty layer entry. Other entries store the tile number + 1, so "legend w
    // 5" stores 6, and 0xFFFE is the highest number whose +1 still fits in 16 bits.
    std::map<char, std::uint16_t> legend{{'.', 0}};
    // Maps each byte-grid keyword to its index in the bytes array built for each cell below.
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
            // A later size statement discards every grid read before it. The largest map, 4096 ×
            // 4096, still fits in int.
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
            // Layer grids write legend values into layers[0..3]; the byte grids ignore this index.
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
                    // The order here must match the indices in byte_grids: code, bounds, flags,
                    // back.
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
    // A tileset statement with no word leaves the name empty, which also fails here.
    if (map.tile_set.empty() || map.cells.empty())
        lines.fail("a map needs a tileset and a size");
    return map;
}

tile_set_data generated_tile_set(int count, int size, unsigned int seed) {
    // The same seed, count and size always give the same images.
    std::mt19937 random(seed);
    tile_set_data set;
    set.width = size;
    set.height = size;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t base = random() & 0xFFFFFF;
        // The radius falls between size/4 and size/2. The + 1 keeps the modulus at least 1 even
        // when size is below 4.
        const int radius = size / 4 + int(random() % unsigned(size / 4 + 1));
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int dx = x - size / 2, dy = y - size / 2;
                const bool inside = dx * dx + dy * dy <= radius * radius;
                // (x ^ y) & 0x1F is added equally to all three channels, giving a diagonal
                // pattern. Pixels outside the disc get the clear value.
                const std::uint32_t shade = std::uint32_t((x ^ y) & 0x1F) * 0x010101;
                pixels.push_back(inside ? ((base + shade) & 0xFFFFFF) : 0xFF000000);
            }
        set.images.push_back(std::move(pixels));
        // Frame numbers are 1-based. Tile i shows image i+1 and then the next image, with the h
        // mark, wrapping at the end. With count 3, tile 2 shows image 3 and then image 1 | 0x2000.
        set.tiles.push_back({i, {std::uint16_t(i + 1), std::uint16_t(((i + 1) % count + 1) | 0x2000)}, 0});
    }
    return set;
}

namespace {

// Writes the lowest byte first. For a 0x00RRGGBB pixel written with 3 bytes, this gives blue,
// green, red, the order BMP uses, and drops the top byte.
void put_le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// A bottom-up 24-bit BMP without compression; rows padded to four bytes.
std::string encode_bmp(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // Each row is rounded up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
    const int row_bytes = (width * 3 + 3) & ~3;
    const std::uint32_t data_size = std::uint32_t(row_bytes * height);
    std::string out = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixel data starts right
    // after them.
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
    // A positive height means the rows are stored bottom-up, so the last source row is written
    // first.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            put_le(out, pixels[std::size_t(y * width + x)], 3);
        out.append(std::size_t(row_bytes - width * 3), '\0');
    }
    return out;
}

struct banner_line {
    // y is the top pixel row of the text; scale is the block size of each font pixel.
    int y = 0;
    int scale = 1;
    std::uint32_t colour = 0;
    std::uint32_t shadow = 0;
    std::string text;
};

// Draws the line's glyphs centred across the image, each pixel a scale x scale block,
// the shadow first, one block down and right.
void draw_banner_line(tile_set_data& set, const std::string& font, const banner_line& line) {
    // Draws into the first image, which must exist before this call.
    std::vector<std::uint32_t>& pixels = set.images.front();
    const int advance = 8 * line.scale;
    // With width 320, scale 2 and 5 characters, the advance is 16 and left is (320 − 80) / 2 =
    // 120. left goes negative when the text is wider than the image, and plot then drops whatever
    // falls outside.
    const int left = (set.width - advance * int(line.text.size())) / 2;
    const auto plot = [&](int x, int y, std::uint32_t colour) {
        for (int py = y; py < y + line.scale; ++py)
            for (int px = x; px < x + line.scale; ++px)
                if (px >= 0 && py >= 0 && px < set.width && py < set.height)
                    pixels[std::size_t(py) * std::size_t(set.width) + std::size_t(px)] = colour;
    };
    // The shadow pass runs first, shifted by one block, so the text drawn in the second pass
    // covers it.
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
            // Mini-map colours take no opacity, so their top byte is always 0.
            palette[c[0]] = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
        } else if (word == "cell") {
            std::string cell;
            // Each cell statement becomes one text line of four numbers, each 0 to 1023, joined by
            // spaces.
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
    // A picture grid always adds width × height pixels, so pixels stays empty only when no picture
    // statement appeared.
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
            // std::ws skips the blanks before the text; the spaces inside it are kept.
            std::getline(words >> std::ws, line.text);
            banner_lines.push_back(line);
        } else {
            lines.fail("not a banner line: " + word);
        }
    }
    if (set.width == 0)
        lines.fail("the size is missing");
    // The image starts all clear. Lines are drawn in source order, so a later line can overwrite
    // an earlier one.
    set.images.emplace_back(std::size_t(set.width) * std::size_t(set.height), 0xFF000000u);
    for (const banner_line& line : banner_lines)
        draw_banner_line(set, font, line);
    // The banner's single tile has number 0 and shows image 1, the only image.
    set.tiles.push_back({0, {1}, 0});
    return set;
}

} // namespace corvane::tools

namespace corvane::tools {

namespace {

// A canvas of T R G B words, clear to begin with; plots outside it are dropped.
class canvas {
public:
    canvas(int width, int height)
        : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), 0xFF000000u) {}

    void plot(int x, int y, std::uint32_t rgb) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = rgb & 0xFFFFFF;
    }

    void disc(int cx, int cy, int r, std::uint32_t rgb) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r + r)
                    plot(cx + x, cy + y, rgb);
    }

    // A stroke of discs of radius r from (x0, y0) to (x1, y1).
    void line(int x0, int y0, int x1, int y1, int r, std::uint32_t rgb) {
        // One disc per step, over the longer axis. Integer division truncates, so (0,0) to (4,2)
        // passes through y = 0, 0, 1, 1, 2.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
            const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
            disc(x, y, r, rgb);
        }
    }

    // Moves the pixels out, leaving the canvas empty.
    std::vector<std::uint32_t> take() { return std::move(pixels_); }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// One tile line of a figure source: the pose of the heroine in its first frame and, for
// several frames, what changes across them.
struct figure_pose {
    // frames is the number of images drawn for the tile. Only crouch_to and stride change from
    // frame to frame.
    int frames = 1;
    int hand_x = 32, hand_y = 40;
    std::string head = "ahead";
    // A crouch_end of -1 keeps the crouch fixed across frames.
    int crouch = 0, crouch_end = -1;
    int stride = 0;
    int tuck = 0;
    int lean = 0;
    bool arm_up = false;
};

struct figure_colours {
    std::uint32_t hair = 0x8B3A1A, skin = 0xF0C8A0, tunic = 0x2E6F9E, legs = 0x3A3050, boots = 0x4A2A10,
                  eye = 0x101010;
};

// Pose words may come in any order, and a repeated word overrides the earlier one. Any word not
// known fails.
figure_pose read_pose(art_lines& lines, std::istringstream& words) {
    figure_pose pose;
    std::string key;
    while (words >> key) {
        if (key == "frames")
            pose.frames = int(number(lines, words, 1, 64));
        else if (key == "hand") {
            pose.hand_x = int(number(lines, words, 0, 1023));
            pose.hand_y = int(number(lines, words, 0, 1023));
        } else if (key == "head") {
            words >> pose.head;
            if (pose.head != "ahead" && pose.head != "up" && pose.head != "down" && pose.head != "back")
                lines.fail("a head looks ahead, up, down or back");
        } else if (key == "crouch")
            pose.crouch = int(number(lines, words, 0, 64));
        else if (key == "crouch_to")
            pose.crouch_end = int(number(lines, words, 0, 64));
        else if (key == "stride")
            pose.stride = int(number(lines, words, -32, 32));
        else if (key == "tuck")
            pose.tuck = int(number(lines, words, 0, 32));
        else if (key == "lean")
            pose.lean = int(number(lines, words, -16, 16));
        else if (key == "arm_up")
            pose.arm_up = true;
        else
            lines.fail("unknown pose word: " + key);
    }
    return pose;
}

// The heroine facing right, her feet on the bottom row, centred across the image: the back
// arm, the legs, the tunic, the head with its hair, then the arm that reaches for the hand
// position.
std::vector<std::uint32_t> draw_figure(int width, int height, int tall, const figure_colours& c,
                                       const figure_pose& pose, int frame) {
    canvas art(width, height);
    // The crouch moves linearly from crouch to crouch_end. With 0, 8 and 5 frames, frame 2 gets 0
    // + 8 × 2 / 4 = 4, and the last frame gets 8.
    const int crouch = pose.crouch_end < 0 || pose.frames < 2
                           ? pose.crouch
                           : pose.crouch + (pose.crouch_end - pose.crouch) * frame / (pose.frames - 1);
    // Even frames use the full stride and odd frames minus half of it, so a stride of 6 alternates
    // between 6 and -3.
    const int stride = pose.frames < 2 ? pose.stride : (frame % 2 == 0 ? pose.stride : -pose.stride / 2);
    const int cx = width / 2;
    const int ground = height - 1;
    // Crouching lowers the top of the head while the feet stay on the bottom row.
    const int top = height - (tall - crouch);
    const int r = tall >= 56 ? 8 : 7;
    const int head_x = cx + pose.lean, head_y = top + r;
    const int shoulder_y = top + 2 * r + 2;
    // The hip sits two fifths of the way down the body below the head, but never closer than 6
    // rows to the ground. With height 64, tall 48 and no crouch: r = 7, top = 16, shoulder 32, hip
    // min(57, 32 + 34 × 2 / 5) = 45.
    const int hip_y = std::min(ground - 6, shoulder_y + (tall - 2 * r) * 2 / 5);
    const int foot_y = ground - pose.tuck;

    // The back arm is drawn first so that the legs, tunic and head cover it.
    art.line(head_x - 1, shoulder_y, cx - 6, pose.arm_up ? shoulder_y - 10 : shoulder_y + 12, 2, c.tunic);
    for (const int side : {-1, 1}) {
        const int foot_x = cx + side * stride;
        // The knee bends toward the facing side, by half the tuck and a third of the crouch.
        const int knee_x = (cx + foot_x) / 2 + pose.tuck / 2 + crouch / 3;
        const int knee_y = (hip_y + foot_y) / 2;
        art.line(cx, hip_y, knee_x, knee_y, 2, c.legs);
        art.line(knee_x, knee_y, foot_x, foot_y - 2, 2, c.legs);
        art.line(foot_x, foot_y - 2, foot_x + 3, foot_y - 1, 1, c.boots);
    }
    art.line(head_x, shoulder_y, cx, hip_y - 2, 5, c.tunic);
    art.line(cx - 6, hip_y, cx + 6, hip_y, 2, c.tunic);
    art.disc(head_x, head_y, r, c.skin);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const bool in_head = x * x + y * y <= r * r + r;
            // Hair covers the top third and the back of the head, or all of it when the head looks
            // back.
            const bool hair = pose.head == "back" || y < -r / 3 || x < -1;
            if (in_head && hair)
                art.plot(head_x + x, head_y + y, c.hair);
        }
    art.line(head_x - r + 1, head_y, head_x - r + 2, head_y + r + 6, 2, c.hair);
    if (pose.head != "back") {
        // The two-pixel eye moves up 2 for "up" and down 3 for "down".
        const int eye_y = head_y + (pose.head == "up" ? -2 : pose.head == "down" ? 3 : 0);
        art.plot(head_x + r / 2 + 1, eye_y, c.eye);
        art.plot(head_x + r / 2 + 1, eye_y + 1, c.eye);
    }
    // The front arm is drawn last, so it always lies over the body.
    art.line(head_x + 1, shoulder_y, pose.hand_x, pose.hand_y, 2, c.tunic);
    art.disc(pose.hand_x, pose.hand_y, 2, c.skin);
    return art.take();
}

// A glowing ball with rays that turn a little each frame: the spells' overlays.
std::vector<std::uint32_t> draw_orb(int width, int height, std::uint32_t rgb, int radius, int rays, int frame) {
    canvas art(width, height);
    const int cx = width / 2, cy = height / 2;
    // The rays turn by 0.4 radians per frame.
    const double turn = 0.4 * frame;
    for (int i = 0; i < rays; ++i) {
        const double a = turn + 6.283185307 * i / rays;
        art.line(cx, cy, cx + int(std::lround((radius + 5) * std::cos(a))),
                 cy + int(std::lround((radius + 5) * std::sin(a))), 0, rgb);
    }
    // The rays reach radius + 5 from the centre; the disc then covers their inner part, and a
    // lighter core with each channel's top bit set goes on top.
    art.disc(cx, cy, radius, rgb);
    art.disc(cx, cy, std::max(1, radius / 2), (rgb | 0x808080) & 0xFFFFFF);
    return art.take();
}

void add_tile(tile_set_data& set, int number, std::vector<std::vector<std::uint32_t>> images) {
    tile_set_data::tile t;
    t.number = number;
    for (auto& image : images) {
        set.images.push_back(std::move(image));
        // Frames are 1-based positions in set.images: three images added to an empty set become
        // frames 1, 2 and 3.
        t.frames.push_back(std::uint16_t(set.images.size()));
    }
    set.tiles.push_back(std::move(t));
}

} // namespace

tile_set_data figure_tile_set(const std::string& text) {
    tile_set_data set;
    figure_colours colours;
    // Pointers to members let a single branch set any of the six named colours.
    const std::map<std::string, std::uint32_t figure_colours::*> colour_names{
        {"hair", &figure_colours::hair},   {"skin", &figure_colours::skin}, {"tunic", &figure_colours::tunic},
        {"legs", &figure_colours::legs},   {"boots", &figure_colours::boots}, {"eye", &figure_colours::eye}};
    int tall = 0;
    art_lines lines(text);
    std::istringstream words;
    while (lines.next_statement(words)) {
        const std::string word = keyword(words);
        if (word == "size") {
            set.width = int(number(lines, words, 8, 1024));
            set.height = int(number(lines, words, 8, 1024));
        } else if (word == "height") {
            tall = int(number(lines, words, 24, 1024));
        } else if (word == "colour") {
            const auto found = colour_names.find(keyword(words));
            if (found == colour_names.end())
                lines.fail("a figure colour is hair, skin, tunic, legs, boots or eye");
            // A colour change applies only to tiles drawn after it.
            colours.*(found->second) = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
        } else if (word == "tile" || word == "orb") {
            if (set.width == 0)
                lines.fail("a tile before the size");
            const int n = int(number(lines, words, 0, 0xFFFF));
            std::vector<std::vector<std::uint32_t>> images;
            if (word == "tile") {
                // tall must fit inside the image height, so the figure's head cannot start above
                // the top.
                if (tall == 0 || tall > set.height)
                    lines.fail("a figure tile needs a height that fits the size");
                const figure_pose pose = read_pose(lines, words);
                for (int f = 0; f < pose.frames; ++f)
                    images.push_back(draw_figure(set.width, set.height, tall, colours, pose, f));
            } else {
                // orb <n> <0xRRGGBB> <radius> <rays> <frames>
                const auto rgb = std::uint32_t(number(lines, words, 0, 0xFFFFFF));
                // The radius may be at most half the width; since the width is at least 8, that is
                // at least 4.
                const int radius = int(number(lines, words, 1, set.width / 2));
                const int rays = int(number(lines, words, 0, 32));
                const int frames = int(number(lines, words, 1, 64));
                for (int f = 0; f < frames; ++f)
                    images.push_back(draw_orb(set.width, set.height, rgb, radius, rays, f));
            }
            add_tile(set, n, std::move(images));
        } else {
            lines.fail("unknown entry: " + word);
        }
    }
    if (set.tiles.empty())
        lines.fail("a figure set needs a size and tiles");
    return set;
}

} // namespace corvane::tools
