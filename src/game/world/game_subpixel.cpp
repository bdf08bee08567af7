// Drawing in 1/256 pixel with the water tint and the copies of wrapping rooms, and sound
// placed between the screen's two edges.
#include "game/shell/display.h"
#include "game/sound/sound.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/tile.h"
#include "game/world/tile_map.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace corvane::tessera {

namespace {

// 32 pixels times 256 gives 8192, and 2 to the 13th is 8192, so shifting a 1/256-pixel coordinate
// right by cell_shift yields its cell.
constexpr int cell_units = 8192; // a 32-pixel cell in 1/256 pixel
constexpr int cell_shift = 13;
// Bit of level_map->get_flags that marks a water cell.
constexpr int water_flag = 1;
// Added to the draw flags of the part of a picture below the waterline.
constexpr unsigned int underwater = 8;
// Sounds within a distance of 256 (whose square is 65536) play at full volume; farther ones fade.
constexpr int hearing_radius_squared = 65536;
// A sound at or below this on both sides is not played.
constexpr int quietest_heard = 15;

// Halves each byte (the mask drops bits shifted in from the next byte), then adds 0x40 to the two
// lowest bytes: 0xFFFFFF becomes 0x7F7F7F plus 0x4040, 0x7FBFBF, and no byte can pass 0xBF.
unsigned int water_tint(unsigned int colour) {
    return ((colour >> 1) & 0x7f7f7f) + 0x4040;
}

// The offsets at which a picture is drawn: itself, then across each seam that wraps.
template <typename Draw> void with_wrap_copies(int x, int y, Draw draw) {
    // The picture itself is always drawn; with no room or map nothing else is. Copies are only
    // shifted back by one room size, so a picture past the right or bottom edge also shows at the
    // left or top.
    draw(x, y);
    const std::shared_ptr<Level> room = game::get_level();
    if (!room || !room->map)
        return;
    // Room size in 1/256 pixel, the unit of x and y.
    const int w = room->map->get_width() * 256;
    const int h = room->map->get_height() * 256;
    const bool wrap_h = (room->flags & Level::wrap_h) != 0;
    const bool wrap_v = (room->flags & Level::wrap_v) != 0;
    if (wrap_h)
        draw(x - w, y);
    if (wrap_v)
        draw(x, y - h);
    // With both wraps the diagonal copy covers the corner.
    if (wrap_h && wrap_v)
        draw(x - w, y - h);
}

void play_on_sound(const Sound& sound, int left, int right) {
    sound.play(left, right);
}

// Falls off with the inverse square: volume 100 at distance 512 (square 262144) gives 100 * 65536
// / 262144 = 25. The divisor is at least 65536 here, never zero.
int heard_volume(int volume, std::int64_t distance_squared) {
    if (distance_squared < hearing_radius_squared)
        return volume;
    return int(std::int64_t(volume) * hearing_radius_squared / distance_squared);
}

} // namespace

// A null output makes its drawing function draw itself; a set one takes the call instead.
game::sound_output game::sound_out = play_on_sound;
game::bitmap_output game::bitmap_out = nullptr;
game::section_output game::section_out = nullptr;
game::bar_output game::bar_out = nullptr;

// Returns the 1/256-pixel y where water starts in column x within [y0, y1), or y1 when there is no
// water, no map or an overland room. Rows from y0's row to (y1 - 1)'s row are scanned; the first
// water row's top is clamped into the span: with y0 = 10000, y1 = 20000 and row 1 water, 8192
// clamps to 10000, so all is under water.
int game::get_subpixel_water_level(int x, int y0, int y1) {
    const std::shared_ptr<Level> room = get_level();
    if (!room || (room->flags & Level::overland) || !level_map)
        return y1;
    const int column = x >> cell_shift;
    for (int row = y0 >> cell_shift; row <= (y1 - 1) >> cell_shift; ++row) {
        if (level_map->get_flags(column, row) & water_flag)
            return int(std::clamp<std::int64_t>(std::int64_t(row) * cell_units, y0, y1));
    }
    return y1;
}

void game::draw_subpixel_bitmap(const view& v, const TileSequenceId& id, int x, int y, int frame, int flags,
                                unsigned char alpha) {
    if (bitmap_out) {
        bitmap_out(v, id, x, y, frame, flags, alpha);
        return;
    }
    const Tile* tile = id.get();
    if (!tile || !tile->tile_set)
        return;
    int w = tile->tile_set->tile_width;
    int h = tile->tile_set->tile_height;
    // A low-three-bit value of 6 adds 32 pixels to each side, and bit 0x100 swaps width and
    // height, before both scale to 1/256 pixel.
    if ((flags & 7) == 6) {
        w += 32;
        h += 32;
    }
    if (flags & 0x100)
        std::swap(w, h);
    draw_subpixel_bitmap_section(v, id, x, y, frame, flags, 0, 0, w * 256, h * 256, alpha);
}

void game::draw_subpixel_bitmap_section(const view& v, const TileSequenceId& id, int x, int y, int frame,
                                        int flags, int sx, int sy, int sw, int sh, unsigned char alpha) {
    if (section_out) {
        section_out(v, id, x, y, frame, flags, sx, sy, sw, sh, alpha);
        return;
    }
    // The waterline is sampled at the section's horizontal middle.
    const int wl = get_subpixel_water_level(x + sw / 2, y, y + sh);
    // Waterline strictly inside: a dry upper part and an underwater lower part, its source y moved
    // by the same amount; with y = 0, sh = 8192 and wl = 2048 that is 2048 dry and 6144 underwater
    // from sy + 2048. Waterline at or below the bottom draws dry; at the top (wl equals y) draws
    // all underwater.
    if (wl > y && wl - y < sh) {
        do_draw_subpixel_bitmap_section(id, x - v.x, y - v.y, frame, flags, sx, sy, sw, wl - y, alpha);
        do_draw_subpixel_bitmap_section(id, x - v.x, wl - v.y, frame, flags | underwater, sx, sy + (wl - y), sw,
                                        sh - (wl - y), alpha);
    } else if (wl - y >= sh) {
        do_draw_subpixel_bitmap_section(id, x - v.x, y - v.y, frame, flags, sx, sy, sw, sh, alpha);
    } else {
        do_draw_subpixel_bitmap_section(id, x - v.x, y - v.y, frame, flags | underwater, sx, sy, sw, sh, alpha);
    }
}

void game::draw_subpixel_bar(const view& v, int x, int y, int w, int h, unsigned int colour) {
    if (bar_out) {
        bar_out(v, x, y, w, h, colour);
        return;
    }
    // Empty or negative sizes draw nothing, but only after bar_out has had the call.
    if (w <= 0 || h <= 0)
        return;
    // Same split as sections, with the tinted colour below the waterline.
    const int wl = get_subpixel_water_level(x + w / 2, y, y + h);
    const unsigned int tint = water_tint(colour);
    if (wl > y && wl - y < h) {
        do_draw_subpixel_bar(x - v.x, y - v.y, w, wl - y, colour);
        do_draw_subpixel_bar(x - v.x, wl - v.y, w, h - (wl - y), tint);
    } else {
        do_draw_subpixel_bar(x - v.x, y - v.y, w, h, wl - y >= h ? colour : tint);
    }
}

// Callers have already subtracted the view; only the wrap copies are added here.
void game::do_draw_subpixel_bitmap_section(const TileSequenceId& id, int x, int y, int frame, int flags, int sx,
                                           int sy, int sw, int sh, unsigned char alpha) {
    with_wrap_copies(x, y, [&](int cx, int cy) {
        id.draw_subpixel_section(cx, cy, frame, unsigned(flags), sx, sy, sw, sh, alpha);
    });
}

void game::do_draw_subpixel_bar(int x, int y, int w, int h, unsigned int colour) {
    with_wrap_copies(x, y, [&](int cx, int cy) { display::draw_subpixel_bar(cx, cy, w, h, colour); });
}

void game::play_sound_at(const boost::shared_ptr<Sound>& sound, int x, int y, int volume) {
    if (!sound)
        return;
    // One ear sits at each edge of the 640-pixel screen, both at its vertical middle (240 below
    // view_y); 64-bit arithmetic keeps the squares from overflowing.
    const std::int64_t dx_left = std::int64_t(x) - view_x;
    const std::int64_t dx_right = dx_left - 640;
    const std::int64_t dy = std::int64_t(y) - view_y - 240;
    const int left = heard_volume(volume, dx_left * dx_left + dy * dy);
    const int right = heard_volume(volume, dx_right * dx_right + dy * dy);
    // Played through sound_out when either side is loud enough.
    if (left > quietest_heard || right > quietest_heard)
        sound_out(*sound, left, right);
}

} // namespace corvane::tessera
