#pragma once

#include "util/multi_array.h"

namespace corvane {

class text_layout;

// Coverage 0-255 over (0, 0) to the layout's size; overlapping glyphs combine by
// maximum and glyph pixels outside the image are dropped.
multi_array<unsigned char, 2> render_text(const text_layout& layout);

// The coverage mixed bytewise, transparency included, from `background` (0) to `color` (255).
multi_array<unsigned int, 2> render_text(const text_layout& layout, unsigned int color,
                                         unsigned int background);

} // namespace corvane
