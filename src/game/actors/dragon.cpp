/*
 * Draws the dragon as a solid bar and creates it at a pixel position with flag -1.
 */
#include "game/actors/dragon.h"

#include "game/script/serializable_class.h"

namespace corvane::tessera {

namespace {

const serializable_class<dragon> dragon_class("dragon");

} // namespace

void dragon::draw_subpixel(const game::view& v, int sx, int sy) const {
    // 32 * 256 subpixel units make a square 32 pixels on each side.
    game::draw_subpixel_bar(v, sx, sy, 32 * 256, 32 * 256, 0x00FF00);
}

ptr<entity> create_dragon(int px, int py) {
    return ptr<entity>(new dragon(px, py, -1));
}

} // namespace corvane::tessera
