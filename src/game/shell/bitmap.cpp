/*
 * Draws the game's bitmaps. draw, draw_subpixel and draw_section turn their arguments into
 * 1/256-pixel units and pass them to draw_subpixel_section. That function takes its own copy of
 * the game render context and tints it. It then places and clips the copy to the section, turns or
 * mirrors it, fades it and renders the bitmap. Each draw changes only its own copy, so no
 * transform carries over to the next draw.
 */
#include "game/shell/bitmap.h"

#include "brightloom/render_context.h"
#include "game/shell/display.h"

#include <utility>

namespace corvane::tessera {

namespace {

// Composes the tint onto the context's colour transforms; onto the identity, which the game
// context has, that is the tint itself, set without the composition.
void tint(brightloom::render_context& ctx, const brightloom::color_transform& t) {
    // The default-constructed transform is the comparison value; both of the context's slots must
    // equal it for the plain set.
    const brightloom::color_transform identity;
    auto& transforms = ctx.style.color_transforms;
    if (transforms[0] == identity && transforms[1] == identity)
        ctx.style.set_color_transform(t);
    else
        ctx.transform_colors(t);
}

} // namespace

vector<int, 2> bitmap::subpixel_extent(unsigned int flags) const {
    // A 32 x 16 bitmap gives 8192 x 4096; with quarter_turn that becomes 4096 x 8192.
    vector<int, 2> size = get_dimensions() * 256;
    if (flags & draw_flags::quarter_turn)
        std::swap(size.x, size.y);
    return size;
}

void bitmap::draw(int x, int y, unsigned int flags, unsigned char alpha, unsigned int a, unsigned int b,
                  unsigned int c) const {
    const vector<int, 2> size = subpixel_extent(flags);
    draw_subpixel_section(x * 256, y * 256, 0, 0, size.x, size.y, flags, alpha, a, b, c);
}

void bitmap::draw_subpixel(int x, int y, unsigned int flags, unsigned char alpha, unsigned int a,
                           unsigned int b, unsigned int c) const {
    const vector<int, 2> size = subpixel_extent(flags);
    draw_subpixel_section(x, y, 0, 0, size.x, size.y, flags, alpha, a, b, c);
}

void bitmap::draw_section(int x, int y, int sx, int sy, int w, int h, unsigned int flags, unsigned char alpha,
                          unsigned int a, unsigned int b, unsigned int c) const {
    draw_subpixel_section(x * 256, y * 256, sx * 256, sy * 256, w * 256, h * 256, flags, alpha, a, b, c);
}

void bitmap::draw_subpixel_section(int x, int y, int sx, int sy, int w, int h, unsigned int flags,
                                   unsigned char alpha, unsigned int a, unsigned int b, unsigned int c) const {
    // The context is returned by value, so the translations, clip and flips below leave the shared
    // game context as it was.
    brightloom::render_context ctx = display::get_render_context();
    tint(ctx, brightloom::color_transform(a, b, c));
    // A zero or negative section draws nothing. The tint was set only on this local copy.
    if (w <= 0 || h <= 0)
        return;
    // This moves the section's corner onto (x, y). With x = 10 * 256 and sx = 4 * 256, the shift
    // is 6 pixels, so bitmap column 4 lands on column 10. The >> 8 drops the fraction.
    ctx.translate((x - sx) >> 8, (y - sy) >> 8);
    // The clip is in the bitmap's own coordinates after the move; sx = 4 and w = 8 pixels keep
    // columns 4 to 12.
    ctx.clip(sx >> 8, sy >> 8, (sx + w) >> 8, (sy + h) >> 8);
    const vector<int, 2> size = get_dimensions();
    // The origin moves to the far edge first, so the image stays inside its own box.
    if (flags & draw_flags::quarter_turn) {
        // The shift uses the bitmap's height, not its width.
        ctx.translate(size.y, 0);
        ctx.rotate(1);
    }
    // The mirrors are applied after any turn, so they work in the already turned frame.
    if (flags & draw_flags::mirror_h) {
        ctx.translate(size.x, 0);
        ctx.flip_h();
    }
    if (flags & draw_flags::mirror_v) {
        ctx.translate(0, size.y);
        ctx.flip_v();
    }
    // The fade comes after all the geometry, just before the bitmap is rendered.
    ctx.apply_alpha(alpha);
    ctx.render_bitmap(*this, flags & draw_flags::additive ? brightloom::render_modes::additive
                                                          : brightloom::render_modes::normal);
}

} // namespace corvane::tessera
