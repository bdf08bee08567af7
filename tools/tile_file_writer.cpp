/*
 * Serializes tile sets and tile maps into byte strings, with every multi-byte value stored low
 * byte first. encode_tile_set writes version, width, height, the image count, every pixel word and
 * then the tile records. encode_tile_map writes a zero word, the length-prefixed tile_set string,
 * the dimensions and a fixed-size record per cell.
 */
#include "tile_file_writer.h"

#include <algorithm>

namespace corvane::tools {

namespace {

void put16(std::string& out, unsigned int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// T R G B to R G B A.
std::uint32_t version0_pixel(std::uint32_t p) {
    // Alpha is the inverted top byte, so 0x00112233 becomes 0x112233FF.
    const std::uint32_t a = 255 - (p >> 24);
    return (p & 0xFFFFFF) << 8 | a;
}

void put_tile(std::string& out, const tile_set_data::tile& t, int version) {
    // Only version 1 records carry the tile number and extra byte.
    if (version >= 1)
        put16(out, unsigned(t.number));
    put32(out, std::uint32_t(t.frames.size()));
    for (const std::uint16_t f : t.frames)
        put16(out, f);
    if (version >= 1)
        out += char(t.extra);
}

} // namespace

std::string encode_tile_set(const tile_set_data& set, int version) {
    std::string out;
    put32(out, std::uint32_t(version));
    put32(out, std::uint32_t(set.width));
    put32(out, std::uint32_t(set.height));
    put32(out, std::uint32_t(set.images.size()));
    for (const auto& image : set.images)
        for (const std::uint32_t p : image)
            put32(out, version >= 1 ? p : version0_pixel(p));
    if (version >= 1) {
        put32(out, std::uint32_t(set.tiles.size()));
        for (const auto& t : set.tiles)
            put_tile(out, t, version);
        return out;
    }
    // With tile numbers 0 and 3, slots is 4, and slots 1 and 2 get empty default records.
    int slots = 0;
    for (const auto& t : set.tiles)
        slots = std::max(slots, t.number + 1);
    put32(out, std::uint32_t(slots));
    for (int n = 0; n < slots; ++n) {
        tile_set_data::tile slot;
        // If a number repeats, the last matching tile fills the slot.
        for (const auto& t : set.tiles)
            if (t.number == n)
                slot = t;
        put_tile(out, slot, version);
    }
    return out;
}

std::string encode_tile_map(const tile_map_data& map) {
    std::string out;
    put32(out, 0);
    put32(out, std::uint32_t(map.tile_set.size()));
    out += map.tile_set;
    put32(out, std::uint32_t(map.width));
    put32(out, std::uint32_t(map.height));
    // No cell count is written, and each cell takes 12 bytes.
    for (const map_cell& c : map.cells) {
        for (const std::uint16_t layer : c.layers)
            put16(out, layer);
        out += char(c.code);
        out += char(c.bounds);
        out += char(c.flags);
        out += char(c.back_count);
    }
    return out;
}

} // namespace corvane::tools
