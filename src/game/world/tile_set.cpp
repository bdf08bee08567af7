#include "game/world/tile_set.h"

#include "game/shell/data_files.h"
#include "game/world/aura.h"
#include "game/world/byte_reader.h"
#include "game/world/tile.h"
#include "game/world/tile_draw_style.h"
#include "game/world/tile_style_modifier.h"
#include "util/exception.h"
#include "util/log.h"

#include <stdexcept>

namespace corvane::tessera {

namespace {

// With no pixels to read, nothing else bounds the image count: no more than a frame can name.
constexpr int max_empty_images = 8191;
// A side of an image with no pixels is backed by no bytes, yet its glow would cover it; and
// drawing works in 1/256 pixels, in an int, with the glow's border added.
constexpr int max_tile_size = 8191;

const std::vector<unsigned int> radiance_colours = {
    0x00FFFFFF, 0x10F0E0D0, 0x20E0C0A0, 0x30D0A070, 0x40C08040, 0x50B06010, 0x60A04000, 0x70902000,
    0x80800000, 0x90700000, 0xA0600000, 0xB0500000, 0xC0400000, 0xD0300000, 0xE0200000, 0xF0100000,
};

std::string file_of(const std::string& name) {
    return "tilesets/" + name + ".tessera_tileset";
}

// Version 0 stores R G B A from the top byte down; the graphics layer wants T R G B.
unsigned int pixel_of(unsigned int stored, int version) {
    if (version >= 1)
        return stored;
    return (stored >> 8 | stored << 24) ^ 0xFF000000;
}

bitmap read_image(byte_reader& in, int width, int height, int version) {
    bitmap image{unsigned(width), unsigned(height)};
    if (width == 0 || height == 0)
        return image;
    for (int y = 0; y < height; ++y) {
        unsigned int* row = image[y];
        for (int x = 0; x < width; ++x)
            row[x] = pixel_of(in.u32(), version);
    }
    return image;
}

} // namespace

TileSet::TileSet(const std::string& name) : name(name) {
    std::string bytes;
    try {
        data_files.read(file_of(name), bytes);
    } catch (const file_not_found&) {
        log_error("Unable to find file '%s'.", file_of(name));
        return;
    } catch (const error& e) {
        // A file the data files hold but cannot give, such as a member failing its checksum,
        // leaves the set empty like a missing one: cached, and reported this once.
        log_error("Unable to read file '%s': %s", file_of(name), exception_text(e));
        return;
    }
    read(bytes);
}

TileSet::TileSet(const std::string& name, const std::string& bytes) : name(name) {
    read(bytes);
}

void TileSet::read(const std::string& bytes) {
    try {
        byte_reader in(bytes);
        const int version = in.i32();
        tile_width = in.count();
        tile_height = in.count();
        if (tile_width > max_tile_size || tile_height > max_tile_size)
            throw byte_reader::damaged();
        const int image_count = in.count();
        const std::int64_t image_bytes = std::int64_t(tile_width) * tile_height * 4;
        if (image_bytes == 0 && image_count > max_empty_images)
            throw byte_reader::damaged();
        in.require(image_count, image_bytes);
        images.reserve(std::size_t(image_count));
        for (int i = 0; i < image_count; ++i)
            images.push_back(image_pair{read_image(in, tile_width, tile_height, version), bitmap()});
        const int tile_count = in.count();
        // The smallest record: a frame count, and with version 1 a number and the extra byte.
        in.require(tile_count, version >= 1 ? 7 : 4);
        tiles.resize(std::size_t(tile_count));
        for (int i = 0; i < tile_count; ++i) {
            const int number = version >= 1 ? in.u16() : i;
            const int frame_count = in.count();
            in.require(frame_count, 2);
            std::vector<std::uint16_t> frames(static_cast<std::size_t>(frame_count));
            for (std::uint16_t& frame : frames)
                frame = in.u16();
            const std::uint8_t extra = version >= 1 ? in.u8() : 0;
            if (std::size_t(number) >= tiles.size())
                tiles.resize(std::size_t(number) + 1);
            tiles[std::size_t(number)] = std::make_shared<Tile>(this, std::move(frames), extra);
        }
    } catch (const byte_reader::damaged&) {
        log_error("Damaged tileset file '%s'.", file_of(name));
        clear();
    }
}

void TileSet::clear() {
    tiles.clear();
    images.clear();
    tile_width = 0;
    tile_height = 0;
}

std::shared_ptr<Tile> TileSet::get_tile(int n) const {
    if (!holds(n)) {
        // Once per set: a set drawn every frame would repeat the line as often. The error names
        // the file itself, since whoever logs it may log it far from this line.
        if (!out_of_bounds_reported) {
            out_of_bounds_reported = true;
            log_error("Attempted to access out-of-bounds tile: %s:%d", name, n);
        }
        throw std::out_of_range("vector::at out of range: tile " + std::to_string(n) + " of '" +
                                file_of(name) + "'");
    }
    const std::shared_ptr<Tile>& tile = tiles[std::size_t(n)];
    if (!tile)
        log_error("Attempted to access missing tile: %s:%d", name, n);
    return tile;
}

void TileSet::draw_subpixel_image_section(int x, int y, int image, unsigned int flags, int sx, int sy, int sw,
                                          int sh, int opacity) const {
    if (image < 1 || image > image_count())
        return;
    const unsigned int m = flags | tile_style_modifier::get_current();
    const tile_draw_style style = make_tile_draw_style(m, opacity);
    const image_pair& pair = images[std::size_t(image - 1)];
    if ((m & tile_flags::style_mask) == tile_flags::radiance_style)
        generate_radiance(image - 1);
    const bitmap& drawn = (m & tile_flags::style_mask) == tile_flags::radiance_style ? pair.radiance : pair.image;
    drawn.draw_subpixel_section(x, y, sx, sy, sw, sh, style.bitmap_flags, static_cast<unsigned char>(style.opacity),
                                style.multiply, style.luminance, style.add);
}

void TileSet::draw_subpixel_image(int x, int y, int image, unsigned int flags, int opacity) const {
    const bool turned = flags & tile_flags::rotate;
    const int w = (turned ? tile_height : tile_width) * 256;
    const int h = (turned ? tile_width : tile_height) * 256;
    draw_subpixel_image_section(x, y, image, flags, 0, 0, w, h, opacity);
}

void TileSet::draw_image(int x, int y, int image, unsigned int flags, int opacity) const {
    draw_subpixel_image(x * 256, y * 256, image, flags, opacity);
}

void TileSet::draw_image_section(int x, int y, int image, unsigned int flags, int sx, int sy, int sw, int sh,
                                 int opacity) const {
    draw_subpixel_image_section(x * 256, y * 256, image, flags, sx * 256, sy * 256, sw * 256, sh * 256, opacity);
}

int TileSet::get_image_alpha_at(int image, int x, int y) const {
    if (image < 1 || image > image_count() || x < 0 || y < 0 || x >= tile_width || y >= tile_height)
        return 0;
    return 255 - int(images[std::size_t(image - 1)].image[vector<int, 2>(x, y)] >> 24);
}

void TileSet::generate_radiance(int index) const {
    const image_pair& pair = images[std::size_t(index)];
    if (!pair.radiance)
        pair.radiance = generate_aura(pair.image, radiance_colours);
}

} // namespace corvane::tessera
