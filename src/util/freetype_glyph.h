#pragma once

struct FT_FaceRec_;

namespace corvane {

// A glyph's bitmap may reach this many ems across and down at the face's size; a damaged
// outline can ask for one of many millions of pixels, whose rendering stalls the caller.
inline constexpr unsigned int max_glyph_ems = 8;

// Loads the glyph of a character code into the face's slot and renders it as FT_LOAD_RENDER
// does, unless its bitmap would be larger than max_glyph_ems ems either way. False when
// FreeType fails or the glyph is refused.
bool render_bounded_char(FT_FaceRec_* face, unsigned long code);

} // namespace corvane
