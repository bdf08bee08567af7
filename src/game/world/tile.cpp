/*
 * Draws one frame of a tile's animation. The counter wraps into the frame list, and the chosen
 * frame value splits in two: an image number, handed to the owning tile set, and turn bits, folded
 * into the caller's flags. Every draw entry point ends in draw_subpixel_section, with pixel
 * positions scaled by 256.
 */
#include "game/world/tile.h"

#include "game/world/tile_draw_style.h"
#include "game/world/tile_set.h"

namespace corvane::tessera {

unsigned int Tile::frame_at(int frame) const {
    // Checked before frame_index, whose modulo would divide by a length of 0.
    if (frames.empty())
        return 0;
    return frames[std::size_t(frame_index(frame, frames.size()))];
}

void Tile::draw(int x, int y, int frame, unsigned int flags, int opacity) const {
    draw_subpixel(x * 256, y * 256, frame, flags, opacity);
}

void Tile::draw_subpixel(int x, int y, int frame, unsigned int flags, int opacity) const {
    draw_subpixel_section(x, y, frame, flags, 0, 0, tile_set->tile_width * 256, tile_set->tile_height * 256, opacity);
}

void Tile::draw_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                        int opacity) const {
    draw_subpixel_section(x * 256, y * 256, frame, flags, sx * 256, sy * 256, sw * 256, sh * 256, opacity);
}

void Tile::draw_subpixel_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                                 int opacity) const {
    const unsigned int f = frame_at(frame);
    // Only an all-zero value stops here; a frame with turn bits but image 0 reaches the set, which
    // ignores images below 1.
    if (f == 0)
        return;
    tile_set->draw_subpixel_image_section(x, y, int(f & frame_bits::image_mask), compose_frame_flags(f, flags), sx,
                                          sy, sw, sh, opacity);
}

int Tile::get_alpha_at(int x, int y, int frame) const {
    const unsigned int f = frame_at(frame);
    if (f == 0)
        return 0;
    return tile_set->get_image_alpha_at(int(f & frame_bits::image_mask), x, y);
}

} // namespace corvane::tessera
