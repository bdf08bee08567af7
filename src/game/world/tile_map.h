#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace corvane::tessera {

class TileSet;

// A grid of cells read from "maps/<name>.tessera_map": four tile layers of one tile set
// and the bytes the game rules read. Drawn over the whole screen, it repeats in both
// directions. A missing or damaged file leaves it empty: 0 x 0, no set, drawing nothing.
class TileMap {
public:
    struct cell {
        std::uint16_t layers[4]; // tile number + 1, bottom first; 0 is no tile
        std::uint8_t code;
        std::uint8_t bounds;
        std::uint8_t flags;
        std::uint8_t back_count; // layers from the bottom drawn behind the objects
    };
    static_assert(sizeof(cell) == 12);

    using tile_set_source = std::function<std::shared_ptr<TileSet>(const std::string&)>;

    // Reads the map from the data files.
    explicit TileMap(const std::string& name);
    // Reads the map from the bytes of a map file; its tile set comes from the source.
    TileMap(const std::string& name, const std::string& bytes, const tile_set_source& sets);
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    // The cell's bytes; 0 outside the map.
    std::uint8_t get_code(int x, int y) const;
    std::uint8_t get_bounds(int x, int y) const;
    std::uint8_t get_flags(int x, int y) const;

    // The size in pixels.
    int get_width() const;
    int get_height() const;

    // Map point (x, y) lands at the screen's top-left corner; pass 1 draws the back
    // layers, 2 the front ones, anything else all; pass bit 2 greys, bit 3 dims.
    void draw(int x, int y, int frame, int pass) const;
    void draw_subpixel(int x, int y, int frame, int pass) const;

    int width = 0;
    int height = 0;
    std::vector<cell> cells;
    const TileSet* tile_set = nullptr;
    std::string name;

private:
    void read(const std::string& bytes, const tile_set_source& sets);
    void complete_from(const TileMap& source);
    const cell* cell_at(int x, int y) const;
    // A set with a tile size and at least one cell: without them the map is 0 x 0.
    bool measurable() const;
    void draw_cell(const cell& c, long long x, long long y, int frame, int pass, unsigned int style) const;
    void report_absent_tile(int n) const;

    // Tile numbers the set lacks, past its slots or in an empty one: reported on their
    // first draw, then drawn as nothing.
    mutable std::set<int> absent_tiles;
};

} // namespace corvane::tessera
