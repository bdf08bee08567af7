#pragma once

#include "tile_file_writer.h"

#include <string>

namespace corvane::tools {

// Readers of the text sources under content/. Each throws std::runtime_error naming the
// line of a source that does not fit its format (formats: content/README.md).

// 8 rows of '.' and '#' per glyph code → the 2048 bytes of an 8x8 font, one byte per row,
// bit 0 the leftmost pixel.
std::string font_from_art(const std::string& text);

tile_set_data tile_set_from_art(const std::string& text);
tile_map_data tile_map_from_art(const std::string& text);

// A mini-map: its picture as a 24-bit BMP file and its cell rectangles as the text the
// game reads ("x1 y1 x2 y2" per line).
struct mini_map_files {
    std::string bmp;
    std::string cells;
};
mini_map_files mini_map_from_art(const std::string& text);

// A one-tile set of text lines drawn with an 8x8 font (the 2048 bytes of font_from_art):
// "size <w> <h>", then "text <y> <scale> <0xRRGGBB> <shadow 0xRRGGBB> <words>" lines,
// each centred, on a clear background.
tile_set_data banner_from_art(const std::string& text, const std::string& font);

// A set drawn by code: count images of size x size pixels from a fixed seed, tile i
// animating images i + 1 and the next, alternately mirrored.
tile_set_data generated_tile_set(int count, int size, unsigned int seed);

// The heroine drawn by code in the poses a source lists (content/README.md), and the glowing
// orbs of her spells.
tile_set_data figure_tile_set(const std::string& text);

} // namespace corvane::tools
