/*
 * Each modifier swaps its style into one file-wide value and restores the previous value when
 * destroyed, so nested modifiers unwind in reverse order.
 */
#include "game/world/tile_style_modifier.h"

namespace corvane::tessera {

namespace {
unsigned int current_style = 0;
}

tile_style_modifier::tile_style_modifier(unsigned int style) : saved_(current_style) {
    current_style = style;
}

tile_style_modifier::~tile_style_modifier() {
    current_style = saved_;
}

unsigned int tile_style_modifier::get_current() {
    return current_style;
}

} // namespace corvane::tessera
