/*
 * Tests the hardware display driver's drawing logic by subclassing it with a driver that turns
 * each hardware call into a line of text, then comparing those lines for single quads drawn in
 * different styles. The fixture builds a 4 by 2 opaque source bitmap. draw() clears the log, gives
 * the bitmap a native copy, points the driver at that copy so bound textures print as their index
 * 0 to 5, and renders one quad over the whole image. Every texture the driver creates is kept as a
 * recorded_texture, so tests can also check its format, size, uploaded area and texels.
 */
#include "brightloom/hw_display_impl.h"

#include "brightloom/bitmap.h"
#include "brightloom/exception.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::brightloom::detail {
namespace {

using corvane::test::log_capture;
using v2 = vector<int, 2>;
using calls = std::vector<std::string>;

struct recorded_texture : hw_texture {
    recorded_texture(int format, v2 size) : format(format), size(size) {}
    // Keeps only the most recent upload's area and texels and counts the calls, so a test can tell
    // a texture that was uploaded once from one that was refilled on every draw.
    void upload(const box<int, 2>& a, const unsigned int* texels) override {
        area = a;
        // Copies width times height texels from the start of the buffer. The sizes are widened to
        // size_t before multiplying, so the product is computed in size_t and not in int.
        data.assign(texels, texels + std::size_t(width(a)) * std::size_t(height(a)));
        ++uploads;
    }

    int format;
    v2 size;
    box<int, 2> area;
    std::vector<unsigned int> data;
    int uploads = 0;
};

// Records every hardware call as a line of text; textures are named by their index in
// the bitmap copy that bound them.
class recording_driver : public hw_display_impl {
public:
    explicit recording_driver(const display_settings& s) : hw_display_impl(s) {}

    // The test keeps its own reference to each texture, so the texture stays inspectable after the
    // driver or the native copy drops it.
    hw_texture_ptr create_texture(int format, int w, int h) override {
        textures.push_back(new recorded_texture(format, v2(w, h)));
        return textures.back();
    }
    void set_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override {
        record("color " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
               std::to_string(a));
    }
    void set_pass_flag(bool on) override { record(on ? "flag on" : "flag off"); }
    void set_blend_state(int a, int b, int c, int d) override {
        record("blend " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
               std::to_string(d));
    }
    void bind_texture(const hw_texture_ptr& t) override {
        record(t ? "bind " + name_of(t.get()) : "bind none");
    }
    void draw_quad(const hw_corners& p, const hw_corners& uv) override {
        record("draw");
        positions = p;
        coordinates = uv;
    }
    void update() override {}
    void clear_buffers(buffer_bits::type) override {}
    bitmap capture_screenshot() override { return bitmap(); }

    // Finds the texture among the six slots of the copy last set by native_of. It gives "?" when
    // no copy is set or when the texture belongs to another copy.
    std::string name_of(const hw_texture* t) const {
        if (copy)
            for (int i = 0; i < 6; ++i)
                if (copy->textures[i].get() == t)
                    return std::to_string(i);
        return "?";
    }
    void record(std::string line) { log.push_back(std::move(line)); }

    hw_native_bitmap* copy = nullptr;
    calls log;
    std::vector<boost::intrusive_ptr<recorded_texture>> textures;
    hw_corners positions{}, coordinates{};
};

vertex_quad quad(box<int, 2> b, box<int, 2> uv) {
    // Coordinates are shifted into 16.16 fixed point, which the driver turns back into whole
    // pixels: 4 << 16 reaches draw_quad as 4.0.
    const auto f = [](int v) { return v << 16; };
    return vertex_quad{{{f(b.min.x), f(b.min.y), f(uv.min.x), f(uv.min.y)},
                        {f(b.max.x), f(b.min.y), f(uv.max.x), f(uv.min.y)},
                        {f(b.max.x), f(b.max.y), f(uv.max.x), f(uv.max.y)},
                        {f(b.min.x), f(b.max.y), f(uv.min.x), f(uv.max.y)}}};
}

render_style style_of(render_modes::type mode, unsigned char alpha, color_transform t = color_transform()) {
    render_style s;
    s.mode = mode;
    s.alpha = alpha;
    s.set_color_transform(t);
    return s;
}

class HwDisplayImplTest : public testing::Test {
protected:
    // Each pixel is 0x00102030 plus its column, so pixels in a row differ, and the zero top byte
    // makes them all fully opaque.
    HwDisplayImplTest() : driver(display_settings(640, 480)), source(4, 2) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                source[v2(x, y)] = 0x00102030u + unsigned(x);
    }
    // flush_all runs in the destructor body, while driver and source still exist, because members
    // are destroyed only after it returns.
    ~HwDisplayImplTest() override { bitmap::flush_all(); }

    native_bitmap* native_of(const bitmap& b) {
        // The native copy is made once per bitmap and reused. Textures are created only when a
        // draw needs them, not here.
        if (!b.get_native())
            b.set_native(driver.create_native_bitmap(&b));
        driver.copy = static_cast<hw_native_bitmap*>(b.get_native());
        return b.get_native();
    }
    calls draw(const render_style& style, const bitmap* b = nullptr) {
        // Clearing first makes the returned log hold only the calls of this one render.
        driver.log.clear();
        driver.render_quad(quad(make_box(0, 0, 4, 2), make_box(0, 0, 4, 2)), b ? native_of(*b) : nullptr,
                           style);
        return driver.log;
    }

    recording_driver driver;
    bitmap source;
};

TEST_F(HwDisplayImplTest, TextureSizesRoundUpToSquarePowersOfTwoWithinTheLimits) {
    const struct {
        v2 size, expected;
    } cases[] = {{{1, 1}, {1, 1}}, {{3, 2}, {4, 4}},    {{200, 17}, {256, 256}},
                 {{0, 0}, {1, 1}}, {{20, 5}, {32, 32}}, {{100, 300}, {256, 256}}};
    for (const auto& k : cases) {
        v2 size = k.size;
        // The expected values follow one rule: both sides become the next power of two of the
        // larger side, capped at 256. For example, 3 by 2 becomes 4 by 4, 0 by 0 becomes 1 by 1,
        // and 100 by 300 becomes 256 by 256.
        driver.round_up(size.x, size.y);
        EXPECT_EQ(size, k.expected) << k.size;
    }
    // With non-square and non-power-of-two sizes allowed, each side is kept unless it is below the
    // minimum width or above the cap. So 3 by 300 becomes 8 by 256.
    driver.allow_non_power_of_two = true;
    driver.allow_non_square = true;
    driver.min_texture_width = 8;
    v2 size(20, 5);
    driver.round_up(size.x, size.y);
    EXPECT_EQ(size, v2(20, 5));
    size = v2(3, 300);
    driver.round_up(size.x, size.y);
    EXPECT_EQ(size, v2(8, 256));
}

TEST_F(HwDisplayImplTest, AlphaZeroMakesNoCall) {
    // Nothing is bound or drawn at zero opacity, with or without a bitmap, and no texture is ever
    // created.
    EXPECT_EQ(draw(style_of(render_modes::normal, 0), &source), calls{});
    EXPECT_EQ(draw(style_of(render_modes::light, 0)), calls{});
    EXPECT_TRUE(driver.textures.empty());
}

TEST_F(HwDisplayImplTest, IdentityNormalDrawIsADarkeningPassAndOneColourPass) {
    // The identity transform at alpha 200 first draws texture 4 as the darkening pass, then
    // texture 0 once with the colour at 200.
    EXPECT_EQ(draw(style_of(render_modes::normal, 200), &source),
              (calls{"bind 4", "blend 1 7 1 7", "color 200 200 200 0", "draw", "bind 0", "blend 0 0 1 0",
                     "color 200 200 200 0", "draw"}));
    // Positions in whole pixels, texture coordinates across the rounded texture.
    EXPECT_EQ(driver.positions[2], (vector<float, 2>(4.0f, 2.0f)));
    // The 4 by 2 image sits in a 4 by 4 texture, so its far corner maps to (4/4, 2/4), which is
    // (1, 0.5).
    EXPECT_EQ(driver.coordinates[2], (vector<float, 2>(1.0f, 0.5f)));
}

TEST_F(HwDisplayImplTest, DifferentTransformsDrawTheLitPassFirst) {
    render_style s = style_of(render_modes::additive, 255);
    // The transform set in slot 0 is not the one in the other slot, so the lit pass comes first.
    // Its constant 0x800000 reaches the second pass as red 128.
    s.set_color_transform(0, color_transform(0x800000, 0, 0));
    EXPECT_EQ(draw(s, &source), (calls{"bind 0", "blend 4 0 1 0", "color 255 255 255 0", "draw", "bind 0",
                                       "blend 5 0 1 0", "color 128 0 0 0", "draw"}));
}

TEST_F(HwDisplayImplTest, OffDiagonalCoefficientsDrawWithTheRotatedTextures) {
    // Grey: every row is (76, 153, 25), no constants.
    EXPECT_EQ(draw(style_of(render_modes::subtractive, 255, color_transform(0, 0xFFFFFF, 0)), &source),
              (calls{"bind 0", "blend 0 0 1 0", "color 76 153 25 0", "draw", "bind 1", "blend 0 0 1 0",
                     "color 153 25 76 0", "draw", "bind 2", "blend 0 0 1 0", "color 25 76 153 0", "draw"}));
    // A constant is drawn through the opacity texture.
    EXPECT_EQ(draw(style_of(render_modes::additive, 255, color_transform(0xFFFFFF, 0, 0x102030)), &source),
              (calls{"bind 0", "blend 0 0 1 0", "color 255 255 255 0", "draw", "bind 3", "blend 0 0 1 0",
                     "color 16 32 48 0", "draw"}));
}

TEST_F(HwDisplayImplTest, TextureAlphaBlendsTheFirstPassByOpacity) {
    // With texture alpha on, the style's alpha 100 also goes into the colour's alpha byte. An
    // additive identity draw still takes a single pass.
    driver.texture_alpha = true;
    render_style s = style_of(render_modes::normal, 100);
    s.set_color_transform(0, color_transform(0, 0, 0));
    EXPECT_EQ(draw(s, &source), (calls{"bind 0", "blend 4 3 1 0", "color 100 100 100 100", "draw", "bind 0",
                                       "blend 5 0 1 0", "color 0 0 0 100", "draw"}));
    EXPECT_EQ(draw(style_of(render_modes::additive, 100), &source),
              (calls{"bind 0", "blend 0 0 1 0", "color 100 100 100 0", "draw"}));
}

TEST_F(HwDisplayImplTest, LightModesDrawTheOpacityTexture) {
    const struct {
        int mode;
        calls expected;
    } cases[] = {
        {render_modes::light, {"bind 5", "blend 0 0 0 0", "color 0 0 0 90", "draw"}},
        {render_modes::weak_light, {"bind 5", "blend 0 0 0 0", "color 0 0 0 90", "draw"}},
        {render_modes::set_light, {"bind 5", "blend 1 0 0 1", "color 0 0 0 90", "draw"}},
        {7, {"bind 5", "blend 1 0 1 0", "color 0 0 0 255", "flag on", "draw", "flag off"}},
        {render_modes::shadow, {"bind 0", "blend 0 0 1 0", "color 90 90 90 0", "draw"}},
    };
    // Every light mode except shadow binds the opacity texture 5. Shadow draws texture 0 and uses
    // the alpha as a grey.
    for (const auto& k : cases)
        EXPECT_EQ(draw(style_of(render_modes::type(k.mode), 90), &source), k.expected) << k.mode;
}

TEST_F(HwDisplayImplTest, UntexturedQuadsDrawTheTransformAppliedToWhite) {
    // With no bitmap, the transform is applied to white and then scaled by alpha 128 of 255, so
    // 0x80, 0x40 and 0x20 become 64, 32 and 16.
    EXPECT_EQ(draw(style_of(render_modes::additive, 128, color_transform(0x804020, 0, 0))),
              (calls{"bind none", "blend 0 0 1 0", "color 64 32 16 0", "draw"}));
    EXPECT_EQ(draw(style_of(render_modes::light, 128)),
              (calls{"bind none", "blend 0 0 0 0", "color 0 0 0 128", "draw"}));
}

TEST_F(HwDisplayImplTest, TexturesAreMadeOnceFromTheirTexelLayouts) {
    draw(style_of(render_modes::subtractive, 255, color_transform(0, 0xFFFFFF, 0x010101)), &source);
    // Drawing the same style twice still leaves one texture per slot, each uploaded once. The
    // constant 0x010101 adds texture 3 to textures 0 to 2.
    draw(style_of(render_modes::subtractive, 255, color_transform(0, 0xFFFFFF, 0x010101)), &source);
    ASSERT_EQ(driver.textures.size(), 4u);
    const unsigned int pixel = 0x40102030u; // opacity 0xBF
    EXPECT_EQ(hw_texel(0, pixel), 0x102030BFu);
    // Layouts 1 and 2 rotate the three colour bytes of layout 0 by one and two places. Layouts 3
    // to 5 spread the opacity byte 0xBF over different bytes.
    EXPECT_EQ(hw_texel(1, pixel), 0x203010BFu);
    EXPECT_EQ(hw_texel(2, pixel), 0x301020BFu);
    EXPECT_EQ(hw_texel(3, pixel), 0xBFBFBFBFu);
    EXPECT_EQ(hw_texel(4, pixel), 0xBFBFBF00u);
    EXPECT_EQ(hw_texel(5, pixel), 0x000000BFu);
    const recorded_texture& t0 = *driver.textures[0];
    EXPECT_EQ(t0.size, v2(4, 4));
    EXPECT_EQ(t0.area, make_box(0, 0, 4, 2));
    EXPECT_EQ(t0.uploads, 1);
    // Without texture alpha, textures 0 to 4 carry no opacity.
    EXPECT_EQ(t0.data[1], 0x10203100u);
    // The opacity texture of a fully opaque pixel would be 0xFFFFFFFF, but here its low byte is
    // cleared as well.
    EXPECT_EQ(driver.textures[3]->data[0], 0xFFFFFF00u);
}

TEST_F(HwDisplayImplTest, FormatCodesFollowTheTextureAndTheBitmap) {
    draw(style_of(render_modes::normal, 255, color_transform(0, 0xFFFFFF, 0x010101)), &source);
    draw(style_of(render_modes::light, 255), &source);
    std::vector<int> formats;
    for (const auto& t : driver.textures)
        formats.push_back(t->format);
    // The two draws create textures 0 to 4 and then 5, so the formats are listed in creation
    // order.
    EXPECT_EQ(formats, (std::vector<int>{3, 1, 1, 1, 3, 2}));

    bitmap holed(source);
    // A top byte of 0xFF makes this pixel fully clear. That changes the format picked for texture
    // 0 of this new bitmap's own native copy.
    holed[v2(0, 0)] = 0xFF000000u;
    driver.textures.clear();
    draw(style_of(render_modes::additive, 255), &holed);
    ASSERT_EQ(driver.textures.size(), 1u);
    EXPECT_EQ(driver.textures[0]->format, 0);
}

TEST_F(HwDisplayImplTest, ABitmapLargerThanATextureThrows) {
    const bitmap wide(300, 10);
    log_capture log;
    // A 300-pixel side cannot fit in a texture, so the draw logs one error and throws before any
    // texture is created.
    EXPECT_THROW(draw(style_of(render_modes::additive, 255), &wide), exception);
    EXPECT_EQ(log.count(log_level::error), 1u);
    EXPECT_TRUE(driver.textures.empty());
}

TEST_F(HwDisplayImplTest, ClippedQuadsAreDrawnWholeAfterAnError) {
    log_capture log;
    driver.render_clipped_quad(quad(make_box(0, 0, 4, 2), make_box(0, 0, 4, 2)), nullptr,
                               style_of(render_modes::additive, 255), make_box(1, 1, 2, 2));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Clipping not implemented."});
    EXPECT_EQ(log.count(log_level::error), 1u);
    // After logging the error, the clip box is ignored and the quad is drawn unclipped like any
    // untextured additive draw.
    EXPECT_EQ(driver.log, (calls{"bind none", "blend 0 0 1 0", "color 255 255 255 0", "draw"}));
}

TEST_F(HwDisplayImplTest, NativeCopiesRecordTheImageAndRoundedSizes) {
    const bitmap b(20, 5);
    auto* copy = static_cast<hw_native_bitmap*>(native_of(b));
    EXPECT_EQ(copy->image_size, v2(20, 5));
    // The texture width and height getters report the 20 by 5 image size, not the rounded 32 by
    // 32, and all six texture slots stay empty until a draw.
    EXPECT_EQ(copy->texture_size, v2(32, 32));
    EXPECT_EQ(copy->get_texture_width(), 20);
    EXPECT_EQ(copy->get_texture_height(), 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(copy->get_texture(i));
}

} // namespace
} // namespace corvane::brightloom::detail
