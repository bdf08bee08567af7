#pragma once

#include "game/shell/bitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {

class Tile;

// Equally sized images and the tiles animating them, read from
// "tilesets/<name>.tessera_tileset". A file that is missing, unreadable or damaged leaves the
// set empty.
class TileSet {
public:
    struct image_pair {
        bitmap image;
        // The image's glow, made on its first draw in the radiance style.
        mutable bitmap radiance;
    };

    // Reads the set from the data files.
    explicit TileSet(const std::string& name);
    // Reads the set from the bytes of a tile-set file.
    TileSet(const std::string& name, const std::string& bytes);
    TileSet(const TileSet&) = delete;
    TileSet& operator=(const TileSet&) = delete;

    // Raises std::out_of_range naming the set's file outside the slots, logging the first
    // such access of the set; an empty slot logs and gives an empty pointer.
    std::shared_ptr<Tile> get_tile(int n) const;
    // Whether n is a slot of the set, empty or not.
    bool holds(int n) const { return n >= 0 && std::size_t(n) < tiles.size(); }
    // Tile n; null, with nothing logged, past the slots or for an empty slot.
    const Tile* find_tile(int n) const { return holds(n) ? tiles[std::size_t(n)].get() : nullptr; }

    // The core draw: image numbers from 1, positions and source in 1/256 pixels.
    void draw_subpixel_image_section(int x, int y, int image, unsigned int flags, int sx, int sy, int sw, int sh,
                                     int opacity) const;
    void draw_subpixel_image(int x, int y, int image, unsigned int flags, int opacity) const;
    void draw_image(int x, int y, int image, unsigned int flags, int opacity) const;
    void draw_image_section(int x, int y, int image, unsigned int flags, int sx, int sy, int sw, int sh,
                            int opacity) const;

    // Opacity of a pixel of an image; 0 outside it or for no image.
    int get_image_alpha_at(int image, int x, int y) const;
    void generate_radiance(int index) const;
    void flush(bool) const {}

    int image_count() const { return int(images.size()); }

    std::vector<std::shared_ptr<Tile>> tiles;
    std::vector<image_pair> images;
    int tile_width = 0;
    int tile_height = 0;
    std::string name;

private:
    void read(const std::string& bytes);
    void clear();

    mutable bool out_of_bounds_reported = false;
};

} // namespace corvane::tessera
