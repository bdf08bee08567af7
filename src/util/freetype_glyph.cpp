#include "util/freetype_glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace corvane {

bool render_bounded_char(FT_FaceRec_* face, unsigned long code) {
    // Loaded without rendering, the slot's bitmap already holds the size rendering will give.
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Size_Metrics& em = face->size->metrics;
    if (slot->bitmap.width > max_glyph_ems * em.x_ppem || slot->bitmap.rows > max_glyph_ems * em.y_ppem)
        return false;
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
}

} // namespace corvane
