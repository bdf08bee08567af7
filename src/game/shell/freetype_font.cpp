/*
 * Wraps FreeType in three layers: a shared library handle, a face over in-memory file bytes that
 * tracks its current pixel size, and a font that takes its metrics from the face and renders
 * glyphs on demand for the base font's cache. Both the constructor and render_glyph go through
 * at_size first, because a face may serve fonts of several sizes. Failing library calls throw
 * std::runtime_error; only a failed library shutdown is logged instead.
 */
#include "game/shell/freetype_font.h"

#include "game/shell/outline_glyph.h"
#include "game/shell/singleton_helper.h"
#include "util/freetype_glyph.h"
#include "util/log.h"

#include <boost/throw_exception.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <utility>

namespace corvane::tessera {

namespace {

// 26.6 fixed point rounded up to whole pixels.
int whole_pixels_up(FT_Long value) {
    // E.g. 100 (1.5625 px) gives (100 + 63) >> 6 = 2, and 128 gives 2 as well.
    return int((value + 63) >> 6);
}

} // namespace

freetype_library::freetype_library() {
    if (FT_Init_FreeType(&handle) != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load freetype library"));
}

freetype_library::~freetype_library() {
    if (FT_Done_FreeType(handle) != 0)
        log_error("Unable to shut down freetype library");
}

freetype_font_data::freetype_font_data(std::string file)
    : library(singleton_helper<freetype_library>::get()), bytes(std::move(file)) {
    // FreeType reads the face from this buffer without copying it, so bytes must stay alive and
    // unchanged until FT_Done_Face runs in the destructor.
    if (FT_New_Memory_Face(library->handle, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()),
                           0, &face) != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load font"));
}

freetype_font_data::~freetype_font_data() {
    FT_Done_Face(face);
}

FT_FaceRec_* freetype_font_data::at_size(int pixels) {
    // size starts at 0, so the first call always sets the size.
    if (pixels != size) {
        if (FT_Set_Pixel_Sizes(face, FT_UInt(pixels), FT_UInt(pixels)) != 0)
            BOOST_THROW_EXCEPTION(std::runtime_error("Unable to set font size"));
        size = pixels;
    }
    return face;
}

freetype_font::freetype_font(std::shared_ptr<freetype_font_data> font_data, int pixels)
    : data(std::move(font_data)), size(pixels) {
    const FT_Face face = data->at_size(size);
    const FT_Fixed y_scale = face->size->metrics.y_scale;
    ascent = whole_pixels_up(FT_MulFix(face->bbox.yMax, y_scale));
    descent = whole_pixels_up(-FT_MulFix(face->bbox.yMin, y_scale));
    line_skip = whole_pixels_up(FT_MulFix(face->height, y_scale));
}

void freetype_font::render_glyph(int code, glyph& out) {
    const FT_Face face = data->at_size(size);
    if (!render_bounded_char(face, FT_ULong(code & 0xFF)))
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load glyph"));
    const FT_GlyphSlot slot = face->glyph;
    out.x_offset = slot->bitmap_left;
    // bitmap_top counts upward from the baseline, while y_offset counts downward, hence the
    // negation.
    out.y_offset = -slot->bitmap_top;
    out.advance = int(slot->advance.x >> 6);
    out.image = shade_outline_glyph(read_coverage(slot->bitmap));
}

} // namespace corvane::tessera
