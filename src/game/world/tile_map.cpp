/*
 * Reads a map file into a row-major grid of 12-byte cells, taking its tile set from a source
 * function, and draws it repeating over a 640 x 480 screen measured in 1/256 pixels. Drawing wraps
 * the view point into the map, walks whole tiles across the screen, draws the layers a pass
 * selects, and reports each missing tile number once.
 */
#include "game/world/tile_map.h"

#include "game/shell/data_files.h"
#include "game/world/byte_reader.h"
#include "game/world/tile.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_draw_style.h"
#include "game/world/tile_set.h"
#include "util/exception.h"
#include "util/log.h"

#include <cstring>
#include <stdexcept>

namespace corvane::tessera {

namespace {

constexpr long long screen_width_units = 640 * 256;
constexpr long long screen_height_units = 480 * 256;

std::string file_of(const std::string& name) {
    return "maps/" + name + ".tessera_map";
}

long long positive_modulo(long long v, long long m) {
    const long long r = v % m;
    return r < 0 ? r + m : r;
}

} // namespace

TileMap::TileMap(const std::string& name) : name(name) {
    std::string bytes;
    try {
        data_files.read(file_of(name), bytes);
    } catch (const file_not_found&) {
        log_error("Unable to find file '%s'.", file_of(name));
        return;
    }
    read(bytes, get_tile_set);
}

TileMap::TileMap(const std::string& name, const std::string& bytes, const tile_set_source& sets) : name(name) {
    read(bytes, sets);
}

void TileMap::read(const std::string& bytes, const tile_set_source& sets) {
    try {
        byte_reader in(bytes);
        in.i32();
        const std::uint32_t name_length = in.u32();
        in.require(name_length, 1);
        const std::string set_name = in.text(name_length);
        const int w = in.count();
        const int h = in.count();
        // The product is taken in 64 bits, so a large width and height cannot overflow before the
        // check.
        in.require(std::int64_t(w) * h, sizeof(cell));
        cells.resize(std::size_t(w) * std::size_t(h));
        for (cell& c : cells) {
            for (std::uint16_t& layer : c.layers)
                layer = in.u16();
            c.code = in.u8();
            c.bounds = in.u8();
            c.flags = in.u8();
            c.back_count = in.u8();
        }
        // Set only after every cell is read, so a damaged file leaves the map 0 x 0 with no set.
        width = w;
        height = h;
        tile_set = sets(set_name).get();
    } catch (const byte_reader::damaged&) {
        log_error("Damaged tile map file '%s'.", file_of(name));
        cells.clear();
        return;
    }
    // Runs after a good read only; the empty cells of this map are filled from the cached map
    // named here.
    if (name == "map000102")
        complete_from(*get_tile_map("map000101"));
}

void TileMap::complete_from(const TileMap& source) {
    const std::size_t n = std::min(cells.size(), source.cells.size());
    // Cells match by index, not by position, and only over the shorter of the two grids.
    for (std::size_t i = 0; i < n; ++i)
        if (cells[i].layers[0] == 0)
            cells[i] = source.cells[i];
}

const TileMap::cell* TileMap::cell_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return nullptr;
    return &cells[std::size_t(x) + std::size_t(y) * std::size_t(width)];
}

std::uint8_t TileMap::get_code(int x, int y) const {
    const cell* c = cell_at(x, y);
    return c ? c->code : 0;
}

std::uint8_t TileMap::get_bounds(int x, int y) const {
    const cell* c = cell_at(x, y);
    return c ? c->bounds : 0;
}

std::uint8_t TileMap::get_flags(int x, int y) const {
    const cell* c = cell_at(x, y);
    return c ? c->flags : 0;
}

bool TileMap::measurable() const {
    return tile_set && width > 0 && height > 0 && tile_set->tile_width > 0 && tile_set->tile_height > 0;
}

int TileMap::get_width() const {
    return measurable() ? width * tile_set->tile_width : 0;
}

int TileMap::get_height() const {
    return measurable() ? height * tile_set->tile_height : 0;
}

void TileMap::draw(int x, int y, int frame, int pass) const {
    draw_subpixel(x * 256, y * 256, frame, pass);
}

void TileMap::draw_subpixel(int x, int y, int frame, int pass) const {
    if (!measurable())
        return;
    const long long tw = tile_set->tile_width * 256LL;
    const long long th = tile_set->tile_height * 256LL;
    // Wraps the view point into one span of the map: x = -256 on a map 10 tiles wide of 16 pixels
    // gives 40704 of 40960, so column 9 is drawn first from sx = -3840, showing only its last
    // pixel.
    const long long mx = positive_modulo(x, width * tw);
    const long long my = positive_modulo(y, height * th);
    // Multiplying by 4 moves pass bits 4 and 8 onto mono and dim: pass 6 greys the front layers.
    unsigned int style = unsigned(pass * 4) & (tile_flags::mono | tile_flags::dim);
    if (name == "rain_layer" || name == "inv_rain_layer")
        style |= tile_flags::quarter_opacity;
    int row = int(my / th);
    for (long long sy = -(my % th); sy < screen_height_units; sy += th) {
        int column = int(mx / tw);
        for (long long sx = -(mx % tw); sx < screen_width_units; sx += tw) {
            draw_cell(cells[std::size_t(column) + std::size_t(row) * std::size_t(width)], sx, sy, frame, pass, style);
            // Wrapping the column, as the row below, repeats the map however small it is against
            // the screen.
            column = (column + 1) % width;
        }
        row = (row + 1) % height;
    }
}

void TileMap::draw_cell(const cell& c, long long x, long long y, int frame, int pass, unsigned int style) const {
    // Clears the grey and dim bits so they do not change the layer choice.
    const int p = pass & ~0xC;
    const int first = p == 2 ? c.back_count : 0;
    const int last = p == 1 ? c.back_count : 4;
    // back_count comes straight from the file, so i < 4 bounds it.
    for (int i = first; i < last && i < 4; ++i) {
        if (c.layers[i] == 0)
            continue;
        // find_tile neither logs nor throws; only a miss goes down the reporting path.
        const Tile* tile = tile_set->find_tile(c.layers[i] - 1);
        if (tile)
            tile->draw_subpixel(int(x), int(y), frame, style, 255);
        else
            report_absent_tile(c.layers[i] - 1);
    }
}

void TileMap::report_absent_tile(int n) const {
    // A number already in the set is reported no further.
    if (!absent_tiles.insert(n).second)
        return;
    try {
        (void)tile_set->get_tile(n); // logs why the set lacks it, and raises past its slots
    } catch (const std::out_of_range&) {
    }
}

} // namespace corvane::tessera
