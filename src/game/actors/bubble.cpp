/*
 * Moves a bubble up each step and marks it dead when it cannot rise or is out of the water. It is
 * drawn with the first tile of "misc8x8".
 */
#include "game/actors/bubble.h"

#include "game/script/serializable_class.h"
#include "game/world/tile_sequence_id.h"

namespace corvane::tessera {

namespace {

const serializable_class<Bubble> bubble_class("bubble");

const TileSequenceId& bubble_tile() {
    static const TileSequenceId tile("misc8x8", 0, 0);
    return tile;
}

} // namespace

void Bubble::update() {
    // A result of zero means it moved no distance, so it is blocked.
    if (subpixel_move_dir(0, 8) == 0)
        alive = false;
    // Checked after the move, so a bubble that has just risen out of the water bursts in the same
    // step.
    if (!is_underwater())
        alive = false;
}

void Bubble::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bitmap(v, bubble_tile(), sx, sy, game::get_frame(), 0, 255);
}

} // namespace corvane::tessera
