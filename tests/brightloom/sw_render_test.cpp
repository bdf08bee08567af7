/*
 * Checks the software draw entry points against the rasterizers they are compared with, pixel for
 * pixel. Unclipped bitmap draws must equal `rasterize_block`, and quads must equal
 * `rasterize_polygon`. Clipped draws must equal the unclipped draw inside the clip box and leave
 * everything else alone. Each test draws a `numbered` source into a `canvas` (a colour and a light
 * buffer of one pitch), so every pixel can be traced back to the one texel `texel(u, v)` names.
 * Buffers prefilled with `canary` values show any write outside the allowed area.
 */
#include "brightloom/sw_render.h"

#include "brightloom/bitmap.h"
#include "brightloom/raster/block_rasterizer.h"
#include "brightloom/raster/polygon_rasterizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane::brightloom {
namespace {

using v2 = vector<int, 2>;

// Background of every fresh canvas; its top byte is 0xFF, while every numbered texel has top byte
// 0, so an undrawn pixel never equals a drawn one.
constexpr unsigned clear = 0xFF000000u;
// Written around the boxes a draw may touch; a draw that reaches it has gone too far.
constexpr unsigned canary = 0x00C0FFEEu;
// The light buffer's canary, distinct from the light buffer's default 0, so a clipped draw that
// writes light at all is caught.
constexpr unsigned light_canary = 0x00123456u;

// A colour and a light buffer of one size and pitch.
struct canvas {
    // Both buffers hold w * h entries with a pitch of w, matching the width argument the draw
    // functions are given.
    explicit canvas(int w, int h, unsigned fill = clear, unsigned light_fill = 0)
        : width(w), height(h), colour(std::size_t(w * h), fill), light(std::size_t(w * h), light_fill) {}

    // Row-major lookup with no bounds check; callers keep 0 <= x < width and 0 <= y < height.
    unsigned at(int x, int y) const { return colour[std::size_t(y * width + x)]; }
    unsigned light_at(int x, int y) const { return light[std::size_t(y * width + x)]; }

    int width, height;
    std::vector<unsigned> colour, light;
};

// Opaque, distinct texels: 0x00000100 * y + x + 1.
bitmap numbered(int w, int h) {
    // The array's extent starts at (0, 0), so texel coordinates used by the source boxes are plain
    // column and row numbers.
    multi_array<unsigned, 2> a(v2(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a(x, y) = unsigned(0x100 * y + x + 1);
    // The +1 keeps texel (0, 0) non-zero, and 0x100 * y separates rows while x + 1 stays below
    // 0x100, so every texel in these small sources is unique.
    return bitmap(a);
}

// Same formula as `numbered`, used to build expected values: texel(2, 3) = 0x300 + 2 + 1 = 0x303.
unsigned texel(int u, int v) {
    return unsigned(0x100 * v + u + 1);
}

// A style that differs from the default only in its three orientation flags.
render_style oriented(bool flip_x, bool flip_y, bool swap_axes) {
    render_style s;
    s.flip_x = flip_x;
    s.flip_y = flip_y;
    s.swap_axes = swap_axes;
    return s;
}

// A bitmap draw, with the texel each pixel (i, j) of dst takes, counted from dst's corner.
struct bitmap_case {
    // Shown by SCOPED_TRACE so a failing assertion names its case.
    std::string name;
    // dst is in canvas pixels and src in texels; both are half-open, so make_box(10, 20, 16, 22)
    // covers x 10..15 and y 20..21.
    box<int, 2> dst, src;
    render_style style;
    // Maps the offset (i, j) from dst.min to the expected texel; left empty where a test compares
    // only against another draw.
    std::function<unsigned(int, int)> expected;
};

// Each case scales and orients differently. In the first, a 3 x 1 source fills 6 x 2 pixels, so i
// = 5 takes column 2 + 5 / 2 = 4. In the last, swap_axes maps dst's 4 columns onto src's 2 rows
// and dst's 6 rows onto src's 3 columns, both doubled and flipped, so (i, j) = (0, 0) takes
// texel(4, 4).
TEST(SoftwareEntries, ScaledAndOrientedBitmapDrawsGoThroughTheBlockShape) {
    const std::vector<bitmap_case> cases = {
        {"plain 6x2 from 3x1", make_box(10, 20, 16, 22), make_box(2, 3, 5, 4), render_style(),
         [](int i, int) { return texel(2 + i / 2, 3); }},
        {"flip_x at the same size", make_box(10, 20, 13, 21), make_box(2, 3, 5, 4),
         oriented(true, false, false), [](int i, int) { return texel(4 - i, 3); }},
        {"flip_y", make_box(10, 20, 13, 22), make_box(2, 3, 5, 5), oriented(false, true, false),
         [](int i, int j) { return texel(2 + i, 4 - j); }},
        {"swap_axes", make_box(10, 20, 12, 23), make_box(2, 3, 5, 5), oriented(false, false, true),
         [](int i, int j) { return texel(2 + j, 3 + i); }},
        {"swap_axes, flipped both ways, doubled", make_box(10, 18, 14, 24), make_box(2, 3, 5, 5),
         oriented(true, true, true), [](int i, int j) { return texel(4 - j / 2, 4 - i / 2); }},
    };
    bitmap source = numbered(6, 6);
    for (const bitmap_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Larger than every dst here, so pixels around the draw are checked to stay at `clear`.
        canvas drawn(24, 28);
        sw_render_bitmap(drawn.colour.data(), drawn.light.data(), drawn.width, *source.get_data(), c.dst,
                         c.src, c.style);
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                const v2 p(x, y);
                const unsigned want =
                    c.dst.contains(p) ? c.expected(x - c.dst.min.x, y - c.dst.min.y) : clear;
                ASSERT_EQ(drawn.at(x, y), want) << x << ", " << y;
            }
        // With these default-lit styles a bitmap draw writes nothing to the light buffer.
        EXPECT_EQ(drawn.light, std::vector<unsigned>(drawn.light.size(), 0u));

        // The block shape on the rows of the quad that rects_to_vertices gives.
        canvas block(24, 28);
        // The reference starts from the same float rectangles and style that `sw_render_bitmap`
        // was given.
        vertex_quad q = rects_to_vertices(box<float, 2>(c.dst), box<float, 2>(c.src), c.style);
        // `rasterize_block` gets the quad with its third and fourth corners exchanged; in that
        // order its output must match the bitmap draw.
        std::swap(q[2], q[3]);
        rasterize_block(block.colour.data(), block.light.data(), block.width, source.get_data(), c.style, q);
        // Whole buffers are compared, so the reference must also leave everything outside dst
        // untouched.
        EXPECT_EQ(drawn.colour, block.colour);
    }
}

TEST(SoftwareEntries, QuadsGoThroughThePolygonShapes) {
    // An 8 x 8 source, matching the texture coordinates 0..8 on the diamond's corners.
    bitmap source = numbered(8, 8);
    // A turned square: a diamond whose texture runs along its sides.
    const vertex_quad diamond{{{6 << 16, 1 << 16, 0, 0},
                               {11 << 16, 6 << 16, 8 << 16, 0},
                               {6 << 16, 11 << 16, 8 << 16, 8 << 16},
                               {1 << 16, 6 << 16, 0, 8 << 16}}};
    // Both canvases are 12 x 12, enough to hold the diamond, whose corners reach from 1 to 11.
    canvas drawn(12, 12), reference(12, 12);
    sw_render_quad(drawn.colour.data(), drawn.light.data(), drawn.width, diamond, source.get_data(),
                   render_style());
    // The reference draw of the same four vertices; the quad entry must give identical pixels.
    rasterize_polygon(reference.colour.data(), reference.light.data(), reference.width, source.get_data(),
                      render_style(), diamond.data(), 4);
    EXPECT_EQ(drawn.colour, reference.colour);
    // The centre (6, 6) lies inside the diamond and must be drawn, while the corner (1, 1) lies
    // outside its edges and must stay clear.
    EXPECT_EQ(drawn.at(6, 6), reference.at(6, 6));
    EXPECT_NE(drawn.at(6, 6), clear);
    EXPECT_EQ(drawn.at(1, 1), clear);

    // Cut to a box, with canaries all round it: inside, the pixels of the whole quad.
    const box<int, 2> clip = make_box(3, 2, 8, 7);
    // Everything starts as canary; only the clip box is reset to `clear`, so inside it the result
    // is comparable with `drawn`, which started clear.
    canvas cut(12, 12, canary, light_canary);
    for (int y = clip.min.y; y < clip.max.y; ++y)
        for (int x = clip.min.x; x < clip.max.x; ++x)
            cut.colour[std::size_t(y * cut.width + x)] = clear;
    sw_render_clipped_quad(cut.colour.data(), cut.light.data(), cut.width, diamond, source.get_data(),
                           render_style(), clip);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(cut.at(x, y), clip.contains(v2(x, y)) ? drawn.at(x, y) : canary) << x << ", " << y;
    // No light entry may be written, inside the box or out.
    EXPECT_EQ(cut.light, std::vector<unsigned>(cut.light.size(), light_canary));

    // No bitmap: the style's transforms applied to white; a 0 x 0 bitmap: nothing.
    const vertex_quad square{{{1 << 16, 1 << 16, 0, 0},
                              {3 << 16, 1 << 16, 0, 0},
                              {3 << 16, 2 << 16, 0, 0},
                              {1 << 16, 2 << 16, 0, 0}}};
    // Only the colour transform is set, so the expected colour comes from it alone.
    render_style red;
    red.set_color_transform(color_transform(0xFF0000, 0, 0));
    canvas fill(4, 3);
    // With no bitmap the quad is filled with white passed through the style's colour transform.
    // The square spans x 1..3 and y 1..2 in 16.16 fixed point, which covers pixels (1, 1) and (2,
    // 1), entries 5 and 6 of the 4 x 3 buffer.
    sw_render_quad(fill.colour.data(), fill.light.data(), fill.width, square, nullptr, red);
    EXPECT_EQ(fill.colour, (std::vector<unsigned>{clear, clear, clear, clear, clear, 0x00FF0000u, 0x00FF0000u,
                                                  clear, clear, clear, clear, clear}));
    // A default bitmap has no texels; both the plain and the clipped quad entry must then draw
    // nothing.
    bitmap empty;
    canvas untouched(4, 3);
    sw_render_quad(untouched.colour.data(), untouched.light.data(), 4, square, empty.get_data(), red);
    sw_render_clipped_quad(untouched.colour.data(), untouched.light.data(), 4, square, empty.get_data(), red,
                           make_box(0, 0, 4, 3));
    EXPECT_EQ(untouched.colour, std::vector<unsigned>(12, clear));
}

// When the clip box equals dst, the clipped draw must match the plain one exactly, for the default
// style, a mirror and a flipped, swapped orientation.
TEST(SoftwareEntries, ClippedBitmapDrawsInsideTheBoxAreTheBlockShapes) {
    bitmap source = numbered(6, 6);
    // A 4 x 3 source over 12 x 6 pixels: tripled across, doubled down.
    const box<int, 2> dst = make_box(4, 4, 16, 10), src = make_box(1, 1, 5, 4);
    for (const render_style& style :
         {render_style(), oriented(true, false, false), oriented(false, true, true)}) {
        canvas plain(20, 16), clipped(20, 16);
        sw_render_bitmap(plain.colour.data(), plain.light.data(), plain.width, *source.get_data(), dst, src,
                         style);
        sw_render_clipped_bitmap(clipped.colour.data(), clipped.light.data(), clipped.width,
                                 *source.get_data(), dst, src, style, make_box(4, 4, 16, 10));
        EXPECT_EQ(clipped.colour, plain.colour);
    }
}

// Draws sticking out of the clip box: inside it, what the whole draw gives there; outside,
// the canaries, in both buffers.
TEST(SoftwareEntries, ClippedBitmapDrawsNeverWriteOutsideTheBox) {
    // Each case places dst so that it crosses some sides of the clip box, at scales from one half
    // to three.
    bitmap source = numbered(6, 6);
    // Half-open: x 6..13, y 5..10.
    const box<int, 2> clip = make_box(6, 5, 14, 11);
    const std::vector<bitmap_case> cases = {
        {"one to one, over every side", make_box(4, 3, 16, 13), make_box(0, 0, 6, 6), render_style(),
         nullptr},
        {"doubled, over the left and top", make_box(2, 1, 14, 9), make_box(0, 0, 6, 4), render_style(),
         nullptr},
        {"tripled, over the right and bottom", make_box(10, 8, 19, 17), make_box(1, 1, 4, 4), render_style(),
         nullptr},
        {"flipped, over every side", make_box(2, 2, 18, 14), make_box(0, 0, 4, 6),
         oriented(true, true, false), nullptr},
        {"turned and doubled, over the right", make_box(10, 5, 18, 11), make_box(1, 2, 4, 6),
         oriented(false, true, true), nullptr},
        {"shrunk by half, over the bottom", make_box(7, 9, 10, 12), make_box(0, 0, 6, 6), render_style(),
         nullptr},
    };
    for (const bitmap_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reference for the same draw without clipping; the 20 x 18 canvas holds even the tripled
        // case, whose dst ends at (19, 17).
        canvas whole(20, 18);
        sw_render_bitmap(whole.colour.data(), whole.light.data(), whole.width, *source.get_data(), c.dst,
                         c.src, c.style);
        // Same setup as the quad test: canary everywhere, `clear` inside the clip box.
        canvas cut(20, 18, canary, light_canary);
        for (int y = clip.min.y; y < clip.max.y; ++y)
            for (int x = clip.min.x; x < clip.max.x; ++x)
                cut.colour[std::size_t(y * cut.width + x)] = clear;
        sw_render_clipped_bitmap(cut.colour.data(), cut.light.data(), cut.width, *source.get_data(), c.dst,
                                 c.src, c.style, clip);
        for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x)
                ASSERT_EQ(cut.at(x, y), clip.contains(v2(x, y)) ? whole.at(x, y) : canary) << x << ", " << y;
        EXPECT_EQ(cut.light, std::vector<unsigned>(cut.light.size(), light_canary));
    }
}

// Source boxes here reach past the 4 x 4 source; only existing texels may be drawn, and pixels
// that would take a missing texel keep the background.
TEST(SoftwareEntries, ClippedBitmapDrawsReadOnlyTexelsThatExist) {
    bitmap source = numbered(4, 4);
    const box<int, 2> everywhere = make_box(0, 0, 8, 8);
    // Columns 2 to 5 of a 4-wide source, doubled: only columns 2 and 3 exist, shown on the
    // left half of dst, or on the right half when mirrored.
    canvas doubled(8, 8), mirrored(8, 8);
    sw_render_clipped_bitmap(doubled.colour.data(), doubled.light.data(), 8, *source.get_data(), everywhere,
                             make_box(2, 0, 6, 4), render_style(), everywhere);
    sw_render_clipped_bitmap(mirrored.colour.data(), mirrored.light.data(), 8, *source.get_data(), everywhere,
                             make_box(2, 0, 6, 4), oriented(true, false, false), everywhere);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(doubled.at(x, y), x < 4 ? texel(2 + x / 2, y / 2) : clear) << x << ", " << y;
            // Mirrored, dst column 4 shows source column 3: x = 5, y = 3 gives texel(3 - 1 / 2, 3
            // / 2) = texel(3, 1).
            EXPECT_EQ(mirrored.at(x, y), x >= 4 ? texel(3 - (x - 4) / 2, y / 2) : clear) << x << ", " << y;
        }

    // Rows -2 to 1 turned onto the columns: rows 0 and 1 exist, on the right half.
    canvas turned(8, 4);
    // With swap_axes, dst columns run over src rows -2..1, doubled (8 pixels for 4 rows), and dst
    // rows over src columns 0..3 one to one. Only rows 0 and 1 exist, landing on x 4..7; x = 6, y
    // = 2 shows texel(2, 1).
    sw_render_clipped_bitmap(turned.colour.data(), turned.light.data(), 8, *source.get_data(),
                             make_box(0, 0, 8, 4), make_box(0, -2, 4, 2), oriented(false, false, true),
                             make_box(0, 0, 8, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(turned.at(x, y), x >= 4 ? texel(y, (x - 4) / 2) : clear) << x << ", " << y;

    canvas nothing(8, 8);
    // Columns 4..7 lie wholly past the 4-wide source, so this draw has no texel to show.
    sw_render_clipped_bitmap(nothing.colour.data(), nothing.light.data(), 8, *source.get_data(), everywhere,
                             make_box(4, 0, 8, 4), render_style(), everywhere);
    // A clip box of zero width lets nothing through, even though the draw itself is valid.
    sw_render_clipped_bitmap(nothing.colour.data(), nothing.light.data(), 8, *source.get_data(), everywhere,
                             make_box(0, 0, 4, 4), render_style(), make_box(3, 3, 3, 8));
    EXPECT_EQ(nothing.colour, std::vector<unsigned>(64, clear));
}

} // namespace
} // namespace corvane::brightloom
