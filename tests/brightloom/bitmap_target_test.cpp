/*
 * Tests software drawing into bitmaps at two levels. The lower level is the sw_render_bitmap and
 * sw_render_rect entry points, which write into raw colour and light arrays addressed by a pitch.
 * The upper level is a bitmap's render_rect, render_bitmap, render_quad and render_clipped_quad,
 * called directly and through a render_context. Draws that stick out of a bitmap are checked
 * against the same draw shifted into the middle of a larger canary-filled bitmap. The light modes
 * write the light array instead of colours, and a style's transforms 0 and 1 are mixed by that
 * light. Other tests cover drawing into shared bitmaps and bitmaps holding driver copies.
 */
#include "brightloom/bitmap.h"
#include "brightloom/render_context.h"
#include "brightloom/sw_render.h"

#include "fake_native_bitmap.h"
#include "support/log_capture.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::brightloom {
namespace {

using corvane::test::log_capture;
using testing_support::fake_native_bitmap;
using testing_support::pixel_array;
using v2 = vector<int, 2>;

// What an unwritten or cleared pixel reads as. A top byte of 0xFF means fully transparent, and
// drawn pixels come out with a top byte of 0.
constexpr unsigned clear = 0xFF000000u;
// An empty optional. Passed as the box to render_rect, it fills the whole bitmap, which canaried
// relies on.
const boost::optional<box<float, 2>> whole_target;

// Every pixel of the bitmap in storage order.
std::vector<unsigned> pixels_of(const bitmap& b) {
    // Reads through the const element access, so a bitmap without allocated pixels yields clear
    // everywhere.
    std::vector<unsigned> out;
    const v2 size = b.get_dimensions();
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            out.push_back(b[v2(x, y)]);
    return out;
}

// Opaque, distinct texels: 0x00000100 * y + x + 1.
bitmap numbered(int w, int h) {
    // The value gives away the texel's place: texel (2, 3) holds 0x303. The top byte is 0, so
    // every texel is opaque.
    multi_array<unsigned, 2> a(v2(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a(x, y) = unsigned(0x100 * y + x + 1);
    return bitmap(a);
}

TEST(SoftwareEntries, OneToOneBitmapDrawsCopyTexelsThroughTheRectangleShape) {
    const int pitch = 16;
    std::vector<unsigned> colour(std::size_t(pitch * 24), clear), light(colour.size(), 0);
    bitmap source = numbered(6, 5);
    // The destination is row 20, columns 10 to 12, and the source is row 3, columns 2 to 4. Pixel
    // x should therefore hold texel (x - 8, 3), which is 0x300 + x - 7.
    sw_render_bitmap(colour.data(), light.data(), pitch, *source.get_data(), make_box(10, 20, 13, 21),
                     make_box(2, 3, 5, 4), render_style());
    for (int i = 0; i < pitch * 24; ++i) {
        const int x = i % pitch, y = i / pitch;
        const unsigned expected = y == 20 && x >= 10 && x < 13 ? unsigned(0x300 + x - 10 + 3) : clear;
        EXPECT_EQ(colour[std::size_t(i)], expected) << x << ", " << y;
    }

    // The next three draws have a zero-width destination, a zero-height source and an empty source
    // bitmap. None of them may change a pixel.
    const std::vector<unsigned> before = colour;
    sw_render_bitmap(colour.data(), light.data(), pitch, *source.get_data(), make_box(10, 20, 10, 21),
                     make_box(2, 3, 5, 4), render_style());
    sw_render_bitmap(colour.data(), light.data(), pitch, *source.get_data(), make_box(10, 20, 13, 21),
                     make_box(2, 3, 5, 3), render_style());
    bitmap empty;
    sw_render_bitmap(colour.data(), light.data(), pitch, *empty.get_data(), make_box(10, 20, 13, 21),
                     make_box(0, 0, 3, 1), render_style());
    EXPECT_EQ(colour, before);
}

TEST(SoftwareEntries, OnlyUnorientedSameSizeDrawsAreOneToOne) {
    const box<int, 2> dst = make_box(10, 20, 13, 21), src = make_box(2, 3, 5, 4);
    EXPECT_TRUE(is_one_to_one(dst, src, render_style()));
    render_style flipped;
    flipped.flip_x = true;
    EXPECT_FALSE(is_one_to_one(dst, src, flipped));
    render_style swapped;
    swapped.swap_axes = true;
    EXPECT_FALSE(is_one_to_one(dst, src, swapped));
    // A 6 x 2 destination against a 3 x 1 source is scaled, so it is not one to one even without
    // flags.
    EXPECT_FALSE(is_one_to_one(make_box(10, 20, 16, 22), src, render_style()));
}

TEST(SoftwareEntries, RectFillsShowTheColourThroughTheStyle) {
    std::vector<unsigned> colour(12, clear), light(12, 0);
    // The fill colour's top byte does not reach the array: 0x80FF0000 lands as 0x00FF0000.
    sw_render_rect(colour.data(), light.data(), 4, 0x80FF0000u, make_box(1, 1, 3, 3), render_style());
    const std::vector<unsigned> expected = {clear, clear,       clear,       clear, //
                                            clear, 0x00FF0000u, 0x00FF0000u, clear, //
                                            clear, 0x00FF0000u, 0x00FF0000u, clear};
    EXPECT_EQ(colour, expected);

    render_style grey;
    // A transform built as (0, 0xFFFFFF, 0) turns pure red into 0x4C in every channel.
    grey.set_color_transform(color_transform(0, 0xFFFFFF, 0));
    sw_render_rect(colour.data(), light.data(), 4, 0xFF0000u, make_box(0, 0, 1, 1), grey);
    EXPECT_EQ(colour[0], 0x004C4C4Cu);

    // A box from x 2 to x 2 has zero width and draws nothing.
    sw_render_rect(colour.data(), light.data(), 4, 0xFFFFFFu, make_box(2, 0, 2, 3), render_style());
    EXPECT_EQ(colour[2], clear);
}

TEST(BitmapTarget, FillingAFreshBitmapAllocatesBothArrays) {
    bitmap b(4, 3);
    // A fresh bitmap has no pixel array until something is drawn into it.
    EXPECT_TRUE(b.get_data()->pixels.empty());
    render_context(b).fill(0x80FF0000u, render_modes::normal);
    b.render_rect(0x0000FFu, boost::optional<box<int, 2>>(make_box(1, 1, 3, 2)), render_style());
    EXPECT_FALSE(b.get_data()->light_pixels.empty());
    const unsigned red = 0x00FF0000u, blue = 0x000000FFu;
    EXPECT_EQ(pixels_of(b),
              (std::vector<unsigned>{red, red, red, red, red, blue, blue, red, red, red, red, red}));

    bitmap part(3, 2);
    // 0.9 and 2.5 are truncated to 0 and 2, so only columns 0 and 1 of row 0 are filled.
    part.render_rect(0x00FF00u, boost::optional<box<float, 2>>(make_box(0.9f, 0.0f, 2.5f, 1.0f)),
                     render_style());
    EXPECT_EQ(pixels_of(part), (std::vector<unsigned>{0x00FF00u, 0x00FF00u, clear, clear, clear, clear}));
}

TEST(BitmapTarget, DrawsAreCutToTheBitmap) {
    bitmap b(4, 4);
    // Cut to the 4 x 4 bitmap, the first box keeps (0, 0) and (1, 0), the second keeps only (3,
    // 3), and the third starts at x 4 and keeps nothing.
    b.render_rect(0xFFFFFFu, boost::optional<box<int, 2>>(make_box(-5, -5, 2, 1)), render_style());
    b.render_rect(0x0000FFu, boost::optional<box<int, 2>>(make_box(3, 3, 100, 100)), render_style());
    b.render_rect(0xFF0000u, boost::optional<box<int, 2>>(make_box(4, 0, 9, 4)), render_style());
    const unsigned w = 0x00FFFFFFu, u = 0x000000FFu;
    EXPECT_EQ(pixels_of(b), (std::vector<unsigned>{w, w, clear, clear, clear, clear, clear, clear, //
                                                   clear, clear, clear, clear, clear, clear, clear, u}));

    // Sticking out on every side: the box that stays keeps its texels.
    bitmap target(3, 3);
    const bitmap source = numbered(5, 5);
    // The destination matches the source at scale one, shifted by -1. Target pixel (x, y)
    // therefore shows texel (x + 1, y + 1): (0, 0) shows 0x102.
    target.render_bitmap(source, make_box(-1, -1, 4, 4), make_box(0, 0, 5, 5), render_style());
    EXPECT_EQ(pixels_of(target),
              (std::vector<unsigned>{0x102, 0x103, 0x104, 0x202, 0x203, 0x204, 0x302, 0x303, 0x304}));

    // A source box beyond the source: only texels that exist are drawn.
    bitmap beyond(4, 1);
    // Only source columns 3 and 4 exist (values 4 and 5), so destination columns 2 and 3 stay
    // clear.
    beyond.render_bitmap(source, make_box(0, 0, 4, 1), make_box(3, 0, 7, 1), render_style());
    EXPECT_EQ(pixels_of(beyond), (std::vector<unsigned>{4, 5, clear, clear}));

    bitmap untouched(2, 2);
    // A destination wholly outside the bitmap leaves its pixel array unallocated.
    untouched.render_bitmap(source, make_box(5, 5, 7, 7), make_box(0, 0, 2, 2), render_style());
    EXPECT_TRUE(untouched.get_data()->pixels.empty());
}

TEST(BitmapTarget, ContextDrawsReachTheBitmap) {
    bitmap target(6, 4);
    const bitmap source = numbered(3, 2);
    render_context ctx(target);
    // A context on a bitmap covers the bitmap's own size.
    EXPECT_EQ(ctx.bounds, make_box(0.0f, 0.0f, 6.0f, 4.0f));
    // Placed at (-1, 3), only source row 0 lands, on row 3, and columns 0 and 1 show texels 1 and
    // 2. At (4, 0), texel column 2 falls off the right edge.
    ctx.render_bitmap(source, v2(-1, 3), render_modes::normal);
    ctx.render_bitmap(source, v2(4, 0), render_modes::normal);
    EXPECT_EQ(pixels_of(target), (std::vector<unsigned>{clear, clear, clear, clear, 1,     2,     //
                                                        clear, clear, clear, clear, 0x101, 0x102, //
                                                        clear, clear, clear, clear, clear, clear, //
                                                        2,     3,     clear, clear, clear, clear}));
}

TEST(BitmapTarget, LightArrayMixesUnlitAndLitColours) {
    bitmap b(4, 1);
    render_style light;
    light.mode = render_modes::light;
    // Light and weak-light draws change only the light array; the colours stay clear.
    b.render_rect(0xFFFFFFu, boost::optional<box<int, 2>>(make_box(0, 0, 2, 1)), light);
    render_style weak = light;
    weak.mode = render_modes::weak_light;
    b.render_rect(0x808080u, boost::optional<box<int, 2>>(make_box(2, 0, 3, 1)), weak);
    EXPECT_EQ(b.light_at(v2(0, 0)), 0x00FFFFFFu);
    EXPECT_EQ(b.light_at(v2(2, 0)), 0x00808080u);
    EXPECT_EQ(b.light_at(v2(3, 0)), 0u);
    EXPECT_EQ(pixels_of(b), (std::vector<unsigned>(4, clear)));

    // Red where unlit, blue where lit.
    render_style dual;
    // Transform 0 gives red and transform 1 gives blue.
    dual.set_color_transform(0, color_transform(0xFF0000, 0, 0));
    dual.set_color_transform(1, color_transform(0x0000FF, 0, 0));
    b.render_rect(0xFFFFFFu, whole_target, dual);
    // The mix follows the light value. Full light (columns 0 and 1) gives pure blue, 0x80 (column
    // 2) gives 0x7F red with 0x80 blue, and no light (column 3) gives pure red.
    EXPECT_EQ(pixels_of(b), (std::vector<unsigned>{0x000000FFu, 0x000000FFu, 0x007F0080u, 0x00FF0000u}));

    // A lit bitmap section: texel colours through the lit transform where the light is full.
    bitmap grey(2, 1);
    grey[v2(0, 0)] = 0x00808080u;
    grey[v2(1, 0)] = 0x00808080u;
    // Columns 0 and 1 are fully lit, so only transform 1 applies: texel 0x808080 becomes 0x000080.
    b.render_bitmap(grey, make_box(0, 0, 2, 1), make_box(0, 0, 2, 1), dual);
    EXPECT_EQ(b[v2(0, 0)], 0x00000080u);
    EXPECT_EQ(b[v2(1, 0)], 0x00000080u);

    // Clearing the light map frees the array, after which every pixel counts as unlit and draws
    // red.
    b.clear_buffers(buffer_bits::light_map);
    EXPECT_TRUE(b.get_data()->light_pixels.empty());
    b.render_rect(0xFFFFFFu, whole_target, dual);
    EXPECT_EQ(pixels_of(b), (std::vector<unsigned>(4, 0x00FF0000u)));
}

TEST(BitmapTarget, ClearingCopiesSharedDataFirst) {
    bitmap b(2, 2);
    b[v2(0, 0)] = 0x00123456u;
    b.light_at(v2(1, 1)) = 0x00FFFFFFu;
    const bitmap other = b;
    // b shares its data with other, so the clear must first give b its own copy; other keeps both
    // the colour and the light value.
    b.clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
    EXPECT_EQ(pixels_of(b), (std::vector<unsigned>(4, clear)));
    EXPECT_TRUE(b.get_data()->light_pixels.empty());
    EXPECT_EQ(other[v2(0, 0)], 0x00123456u);
    EXPECT_EQ(other.light_at(v2(1, 1)), 0x00FFFFFFu);

    std::vector<int> deleted;
    b.set_native(new fake_native_bitmap(b, 1, deleted));
    // Clearing only the stencil buffer leaves the driver copy in place. Clearing the colour buffer
    // deletes it, and its id 1 shows up in deleted.
    b.clear_buffers(buffer_bits::stencil_buffer);
    EXPECT_NE(b.get_native(), nullptr);
    b.clear_buffers(buffer_bits::color_buffer);
    EXPECT_EQ(deleted, std::vector<int>{1});

    bitmap absent(3, 3);
    // Clearing an unallocated bitmap does not allocate it.
    absent.clear_buffers(buffer_bits::color_buffer);
    EXPECT_TRUE(absent.get_data()->pixels.empty());
}

TEST(BitmapTarget, DrawingDropsDerivedCopiesAndLeavesSharersAlone) {
    std::vector<int> deleted;
    bitmap b(2, 1);
    b.set_native(new fake_native_bitmap(b, 7, deleted));
    // A draw into an unshared bitmap deletes that bitmap's driver copy.
    b.render_rect(0x123456u, whole_target, render_style());
    EXPECT_EQ(deleted, std::vector<int>{7});

    const bitmap sharer = b;
    b.set_native(new fake_native_bitmap(b, 8, deleted));
    // With a sharer present, the draw gives b new data without a driver copy. The sharer keeps the
    // old data, its driver copy 8 and its old pixel.
    b.render_rect(0xFFFFFFu, whole_target, render_style());
    EXPECT_EQ(b.get_native(), nullptr);
    EXPECT_NE(sharer.get_native(), nullptr);
    EXPECT_NE(b.get_data(), sharer.get_data());
    EXPECT_EQ(sharer[v2(0, 0)], 0x00123456u);
    EXPECT_EQ(b[v2(0, 0)], 0x00FFFFFFu);
    EXPECT_EQ(b.get_dimensions(), v2(2, 1));
    b.update();
}

// Written into a bitmap before a draw; pixels the draw does not cover keep it.
constexpr unsigned canary = 0x00C0FFEEu;

bitmap canaried(int w, int h) {
    // Filling with the canary allocates the pixels and marks every pixel, so a later draw can be
    // told apart from untouched pixels.
    bitmap b(w, h);
    b.render_rect(canary, whole_target, render_style());
    return b;
}

// The pixels of the w x h part at `corner` of the bitmap, in storage order.
std::vector<unsigned> part_of(const bitmap& b, v2 corner, int w, int h) {
    std::vector<unsigned> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(b[corner + v2(x, y)]);
    return out;
}

vertex_quad moved(vertex_quad q, v2 offset) {
    // Shifts only the positions, in 16.16 by moving the offset up 16 bits; texture coordinates
    // stay as they are.
    for (basic_vertex<int>& v : q) {
        v.x += offset.x << 16;
        v.y += offset.y << 16;
    }
    return q;
}

// Corners are given in pixels, in the order top-left, top-right, bottom-right, bottom-left. The
// texture spans u x v texels, with corner 0 at (0, 0) and corner 2 at (u, v). f truncates toward
// zero after scaling, so 8.5 becomes 557056.
vertex_quad quad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                 int u, int v) {
    const auto f = [](double d) { return int(d * 65536); };
    return {{{f(x0), f(y0), 0, 0},
             {f(x1), f(y1), u << 16, 0},
             {f(x2), f(y2), u << 16, v << 16},
             {f(x3), f(y3), 0, v << 16}}};
}

// Quads sticking out of an 8 x 6 bitmap on each side and all round: what lands inside is
// what the same quad draws in the middle of a bitmap large enough for all of it, and the
// rest of the bitmap keeps its canaries. (A write past the array would stop the sanitizer.)
TEST(BitmapTarget, QuadsNeverWriteOutsideTheBitmap) {
    struct quad_case {
        std::string name;
        vertex_quad vertices;
    };
    const std::vector<quad_case> cases = {
        {"over the left and top", quad(-3, -2, 4, -2, 4, 3, -3, 3, 7, 5)},
        {"over the right and bottom", quad(5, 4, 12, 4, 12, 9, 5, 9, 7, 5)},
        {"over every side", quad(-4, -4, 12, -4, 12, 10, -4, 10, 7, 5)},
        {"turned across a corner", quad(8.5, -4, 13, 1.5, 8.5, 6.25, 4, 1.5, 7, 5)},
        {"turned and far too large", quad(4, -30, 34, 3, 4, 36, -26, 3, 7, 5)},
        {"wholly outside", quad(20, 1, 25, 1, 25, 4, 20, 4, 7, 5)},
    };
    const bitmap source = numbered(7, 5);
    // 40 is enough for the largest case: "turned and far too large" reaches -30 and 36, which the
    // margin moves to 10 and 76 inside the 88 x 86 bitmap.
    const v2 margin(40, 40);
    for (const quad_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each quad is drawn textured and, with a null texture, as a plain fill.
        for (const bitmap* texture : {&source, static_cast<const bitmap*>(nullptr)}) {
            render_style style;
            style.set_color_transform(color_transform(0x00FF00, 0, 0));
            bitmap large = canaried(8 + 2 * margin.x, 6 + 2 * margin.y);
            large.render_quad(moved(c.vertices, margin), texture, style);
            bitmap b = canaried(8, 6);
            log_capture log;
            b.render_quad(c.vertices, texture, style);
            EXPECT_EQ(pixels_of(b), part_of(large, margin, 8, 6));
            // The cut-down draw must not log anything.
            EXPECT_TRUE(log.lines.empty());
        }
    }
    // A quad through the middle really is drawn, textured and plain.
    bitmap b = canaried(8, 6);
    // Case 2 covers every side of the bitmap, so pixel (3, 3) must change. The plain fill with a
    // default style gives white.
    b.render_quad(cases[2].vertices, &source, render_style());
    EXPECT_NE(b[v2(3, 3)], canary);
    b.render_quad(cases[2].vertices, nullptr, render_style());
    EXPECT_EQ(b[v2(3, 3)], 0x00FFFFFFu);
}

TEST(BitmapTarget, ClippedQuadsAreCutToTheirBoxWithinTheBitmap) {
    const bitmap source = numbered(7, 5);
    const vertex_quad everywhere = quad(-4, -4, 12, -4, 12, 10, -4, 10, 7, 5);
    bitmap whole = canaried(8, 6);
    whole.render_quad(everywhere, &source, render_style());

    // Cut to the 8 x 6 bitmap, this clip keeps columns 5 to 7 of rows 0 to 3. Those pixels must
    // match the unclipped draw; all others keep the canary.
    const box<int, 2> clip = make_box(5, -3, 20, 4);
    bitmap b = canaried(8, 6);
    log_capture log;
    b.render_clipped_quad(everywhere, &source, render_style(), clip);
    EXPECT_TRUE(log.lines.empty());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(b[v2(x, y)], clip.contains(v2(x, y)) ? whole[v2(x, y)] : canary) << x << ", " << y;

    bitmap untouched(8, 6);
    // One clip lies right of the bitmap and one has zero width, so neither draws and the pixel
    // array stays unallocated.
    untouched.render_clipped_quad(everywhere, &source, render_style(), make_box(8, 0, 12, 6));
    untouched.render_clipped_quad(everywhere, &source, render_style(), make_box(2, 2, 2, 6));
    EXPECT_TRUE(untouched.get_data()->pixels.empty());

    // A context's quads reach the bitmap cut to the context's clip region.
    bitmap target = canaried(8, 6);
    render_context ctx(target);
    // Within the bitmap this clip keeps columns 0 to 2 of rows 2 to 5.
    ctx.clip(make_box(-10, 2, 3, 50));
    const boost::array<basic_vertex<float>, 4> fill{
        {{-4, -4, 0, 0}, {12, -4, 0, 0}, {12, 10, 0, 0}, {-4, 10, 0, 0}}};
    ctx.render_quad(fill, nullptr, render_modes::normal);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target[v2(x, y)], x < 3 && y >= 2 ? 0x00FFFFFFu : canary) << x << ", " << y;
}

// Scaled, mirrored and turned sections sticking out of the bitmap: inside, what the same
// draw gives in the middle of a larger bitmap; around it, the canaries.
TEST(BitmapTarget, ScaledAndTurnedBitmapsPartlyOutsideAreCut) {
    struct section_case {
        std::string name;
        box<int, 2> dst, src;
        bool flip_x, flip_y, swap_axes;
    };
    // A margin of 16 contains every destination box below, whose coordinates range from -5 to 13.
    const std::vector<section_case> cases = {
        {"doubled over the left and top", make_box(-3, -5, 9, 5), make_box(0, 0, 6, 5), false, false, false},
        {"tripled over the right", make_box(4, 0, 13, 6), make_box(1, 0, 4, 2), false, false, false},
        {"mirrored both ways over every side", make_box(-2, -2, 10, 8), make_box(0, 0, 6, 5), true, true,
         false},
        {"turned and doubled over the bottom", make_box(1, 2, 7, 12), make_box(1, 1, 6, 4), false, true,
         true},
        {"turned at scale one over the left", make_box(-2, 0, 3, 6), make_box(0, 0, 6, 5), false, false,
         true},
    };
    const bitmap source = numbered(7, 5);
    const v2 margin(16, 16);
    for (const section_case& c : cases) {
        SCOPED_TRACE(c.name);
        render_style style;
        style.flip_x = c.flip_x;
        style.flip_y = c.flip_y;
        style.swap_axes = c.swap_axes;
        bitmap large = canaried(8 + 2 * margin.x, 6 + 2 * margin.y);
        large.render_bitmap(source, c.dst + margin, c.src, style);
        bitmap b = canaried(8, 6);
        b.render_bitmap(source, c.dst, c.src, style);
        EXPECT_EQ(pixels_of(b), part_of(large, margin, 8, 6));
    }

    // Through a context turned a quarter and doubled, part of the section off the bitmap.
    bitmap target = canaried(8, 6);
    render_context ctx(target);
    // The translate, the quarter turn and the doubling combine so that the 3 x 2 source covers
    // columns 4 to 7 and rows -2 to 3. Rows -2 and -1 fall off the top.
    ctx.translate(8, -2);
    ctx.rotate(1);
    ctx.scale(2.0f);
    ctx.render_bitmap(numbered(3, 2), v2(0, 0), render_modes::normal);
    // Texel (u, v) covers target columns 6 - 2v to 7 - 2v and rows 2u - 2 to 2u - 1.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool drawn = x >= 4 && y < 4;
            // Inverting the mapping gives v = (7 - x) / 2 and u = (y + 2) / 2. For example, pixel
            // (4, 0) shows texel (1, 1), which is 0x102.
            EXPECT_EQ(target[v2(x, y)], drawn ? unsigned(0x100 * ((7 - x) / 2) + (y + 2) / 2 + 1) : canary)
                << x << ", " << y;
        }
}

TEST(BitmapTarget, TurnedContextPutsTheTopLeftTexelAtTheTopRight) {
    bitmap target(16, 32);
    render_context ctx(target);
    ctx.translate(16, 0);
    ctx.rotate(1);
    // Texel (u, v) lands at (15 - v, u). Target (0, 31) shows texel (31, 15), which is 0x100 * 15
    // + 32, or 0xF20.
    ctx.render_bitmap(numbered(32, 16), v2(0, 0), render_modes::normal);
    EXPECT_EQ(target[v2(15, 0)], 1u);
    EXPECT_EQ(target[v2(14, 0)], 0x101u);
    EXPECT_EQ(target[v2(15, 1)], 2u);
    EXPECT_EQ(target[v2(0, 31)], 0xF20u);
}

TEST(BitmapTarget, LightArrayLightsScaledSectionsAndQuads) {
    bitmap b(6, 2);
    // A 1 x 1 white section doubled in light mode lights columns 0 and 1.
    bitmap white(1, 1);
    white[v2(0, 0)] = 0x00FFFFFFu;
    render_style light;
    light.mode = render_modes::light;
    // The 1 x 1 white texel is doubled into a 2 x 2 block, so columns 0 and 1 of both rows become
    // fully lit.
    b.render_bitmap(white, make_box(0, 0, 2, 2), make_box(0, 0, 1, 1), light);
    // A quad in weak-light mode half-lights columns 2 and 3, hanging over the top edge.
    render_style weak;
    weak.mode = render_modes::weak_light;
    weak.set_color_transform(color_transform(0x808080, 0, 0));
    // The quad's top at -3 lies above the bitmap; only rows 0 and 1 of columns 2 and 3 are
    // reached.
    b.render_quad(quad(2, -3, 4, -3, 4, 2, 2, 2, 0, 0), nullptr, weak);
    EXPECT_EQ(pixels_of(b), std::vector<unsigned>(12, clear));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(b.light_at(v2(1, y)), 0x00FFFFFFu);
        EXPECT_EQ(b.light_at(v2(3, y)), 0x00808080u);
        EXPECT_EQ(b.light_at(v2(5, y)), 0u);
    }

    // Red where unlit and blue where lit, through a quad and through a turned section.
    render_style dual;
    dual.set_color_transform(0, color_transform(0xFF0000, 0, 0));
    dual.set_color_transform(1, color_transform(0x0000FF, 0, 0));
    // This quad spans the whole of row 0, so each column shows its mix: full light gives blue,
    // half light gives 0x7F0080 and no light gives red.
    b.render_quad(quad(-1, 0, 7, 0, 7, 1, -1, 1, 0, 0), nullptr, dual);
    EXPECT_EQ(part_of(b, v2(0, 0), 6, 1),
              (std::vector<unsigned>{0x0000FFu, 0x0000FFu, 0x7F0080u, 0x7F0080u, 0xFF0000u, 0xFF0000u}));
    bitmap grey(1, 3);
    for (int y = 0; y < 3; ++y)
        grey[v2(0, y)] = 0x00FFFFFFu;
    dual.swap_axes = true;
    // swap_axes lays the 1 x 3 white column along row 1, stretched to six pixels, so each column
    // gets the same light-dependent mix as the quad.
    b.render_bitmap(grey, make_box(0, 1, 6, 2), make_box(0, 0, 1, 3), dual);
    EXPECT_EQ(part_of(b, v2(0, 1), 6, 1),
              (std::vector<unsigned>{0x0000FFu, 0x0000FFu, 0x7F0080u, 0x7F0080u, 0xFF0000u, 0xFF0000u}));
}

} // namespace
} // namespace corvane::brightloom
