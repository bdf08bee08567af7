#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace corvane::tessera {

class TileSet;

// An animation of one tile set: each frame names an image of the set with its own mirror
// and turn bits. Frame counters wrap around the frame count, negatives included; a tile
// without frames, like an empty frame, draws nothing.
class Tile {
public:
    Tile(const TileSet* set, std::vector<std::uint16_t> frames, std::uint8_t extra_byte)
        : frames(std::move(frames)), tile_set(set), extra_byte(extra_byte) {}

    unsigned int get_length() const { return unsigned(frames.size()); }
    // The frame value at a counter; 0 when there are no frames.
    unsigned int frame_at(int frame) const;

    void draw(int x, int y, int frame, unsigned int flags, int opacity) const;
    void draw_subpixel(int x, int y, int frame, unsigned int flags, int opacity) const;
    void draw_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                      int opacity) const;
    void draw_subpixel_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                               int opacity) const;

    // Opacity of a pixel of the frame's image, its turn bits ignored; 0 outside the tile.
    int get_alpha_at(int x, int y, int frame) const;

    std::vector<std::uint16_t> frames;
    const TileSet* tile_set;
    // Kept from the file; nothing reads it.
    std::uint8_t extra_byte;
};

} // namespace corvane::tessera
