/*
 * Rasterizes a laid-out text into an 8-bit coverage map, then can turn that map into a
 * packed-pixel image. Each placed character's glyph is fetched from the layout's font by size and
 * code and stamped at its x position and its line's baseline.
 */
#include "util/render_text.h"

#include "util/freetype_font.h"
#include "util/image/pixel.h"
#include "util/text_layout.h"

#include <algorithm>

namespace corvane {

namespace {

void draw_glyph(multi_array<unsigned char, 2>& target, const multi_array<unsigned char, 2>& glyph,
                vector<int, 2> origin) {
    // The glyph keeps its own bounds, shifted by origin. Clipping to the target leaves only the
    // pixels both cover, and glyph pixels are read back in glyph coordinates.
    const box<int, 2> area = intersection(target.bounds(), glyph.bounds() + origin);
    if (area.empty())
        return;
    for (int y = area.min.y; y < area.max.y; ++y)
        for (int x = area.min.x; x < area.max.x; ++x) {
            unsigned char& d = target(x, y);
            d = std::max(d, glyph(x - origin.x, y - origin.y));
        }
}

} // namespace

multi_array<unsigned char, 2> render_text(const text_layout& layout) {
    multi_array<unsigned char, 2> coverage(layout.size, 0);
    for (const text_layout::line& l : layout.lines)
        for (const text_layout::placed_char& c : l.chars)
            draw_glyph(coverage, layout.font->get_glyph(c.size, c.code), vector<int, 2>(c.x, l.baseline));
    return coverage;
}

multi_array<unsigned int, 2> render_text(const text_layout& layout, unsigned int color,
                                         unsigned int background) {
    const multi_array<unsigned char, 2> coverage = render_text(layout);
    multi_array<unsigned int, 2> image(coverage.size());
    const unsigned char* in = coverage.data();
    unsigned int* out = image.data();
    // Both arrays are dense over the same bounds, so element i of one matches element i of the
    // other in storage order.
    for (std::size_t i = 0; i < coverage.elements().size(); ++i)
        out[i] = mix_pixel_bytes(background, color, in[i]);
    return image;
}

} // namespace corvane
