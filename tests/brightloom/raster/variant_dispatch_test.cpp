/*
 * Checks that raster::choose_textured and raster::choose_untextured pick the expected
 * raster::variant for a blend mode, an alpha, a bitmap's opacity kind and how the two sources
 * relate. It also checks that the rasterize_* dispatchers draw what that variant's reference
 * operation predicts. Two table tests pin single choices. The randomised test walks modes 0 to 7
 * with alpha 255 and 128, every bitmap kind and every texture relation, looks each chosen variant
 * up with entry_of, and compares whole colour and light buffers. The last test gives the
 * single-source paths a null light buffer.
 */
#include "brightloom/bitmap_data.h"
#include "brightloom/raster/raster_scenes.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane::brightloom {
namespace {

using namespace testing_support;
using raster::variant;
namespace modes = render_modes;

// bitmap_of indexes its table of fourth pixels with int(kind), so these enumerators must stay in
// the same order as that array.
enum class pixels_kind { opaque, transparent, alpha_channel };

// A 2 x 2 bitmap whose opacity flags say what the kind says.
bitmap_data bitmap_of(pixels_kind kind) {
    // The kinds differ only in the fourth pixel, because the first three values are the same for
    // every kind.
    bitmap_data b(vector<int, 2>(2, 2));
    b.alloc_pixels();
    // Indexed by int(kind): opaque takes the first entry, transparent the second and alpha_channel
    // the third.
    const unsigned int last[] = {0x00101010, 0xFF000000, 0x80404040};
    b.pixels.elements() = {0x00FFFFFF, 0x00000000, 0x00123456, last[int(kind)]};
    return b;
}

// How texture 0 relates to texture 1 in a call: absent, the very same pointer, or a different
// buffer.
enum class textures { null, equal, different };

// One row of TexturedChoice: the inputs to choose_textured and the variant it must return.
struct textured_case {
    modes::type mode;
    unsigned char alpha;
    pixels_kind kind;
    textures given;
    variant expected;
};

// Builds one call to choose_textured from a case, with a fresh bitmap made from the case's kind.
variant choose(const textured_case& k) {
    static const unsigned int a = 0, b = 0;
    const bitmap_data bitmap = bitmap_of(k.kind);
    const unsigned int* t1 = &a;
    // a and b both hold 0, so equal and different differ only in the address passed for texture 0.
    // The cases still expect different variants for them, so the choice rests on pointer identity,
    // not on texel values.
    const unsigned int* t0 = k.given == textures::null ? nullptr : k.given == textures::equal ? &a : &b;
    return raster::choose_textured(k.mode, k.alpha, bitmap, t0, t1);
}

// Reading down the table: in normal mode, an alpha below 255 (254, 128, 10 and even 0) gives a
// translucent variant. A different texture 0 turns a choice into its dual form and a null one into
// its dual0 form. In these rows the light modes come out the same whatever the alpha, kind or
// relation, set_light has no dual form, and modes 7 and 200 have no variant.
TEST(VariantDispatch, TexturedChoice) {
    using enum pixels_kind;
    using enum textures;
    // Shadow with a null texture 0 is only chosen here. The drawing test below skips that pairing
    // because the light modes read texture 0.
    const textured_case cases[] = {
        {modes::normal, 255, opaque, equal, variant::normal_opaque},
        {modes::normal, 255, transparent, equal, variant::normal_transparent},
        {modes::normal, 255, alpha_channel, equal, variant::normal_translucent},
        {modes::normal, 254, opaque, equal, variant::normal_translucent},
        {modes::normal, 0, transparent, equal, variant::normal_translucent},
        {modes::normal, 255, opaque, different, variant::dual_opaque},
        {modes::normal, 255, transparent, different, variant::dual_transparent},
        {modes::normal, 255, alpha_channel, different, variant::dual_translucent},
        {modes::normal, 128, opaque, different, variant::dual_translucent},
        {modes::normal, 255, opaque, null, variant::dual0_opaque},
        {modes::normal, 255, transparent, null, variant::dual0_transparent},
        {modes::normal, 255, alpha_channel, null, variant::dual0_translucent},
        {modes::normal, 10, opaque, null, variant::dual0_translucent},
        {modes::additive, 255, transparent, equal, variant::additive},
        {modes::additive, 3, alpha_channel, different, variant::dual_additive},
        {modes::additive, 255, opaque, null, variant::dual0_additive},
        {modes::subtractive, 255, opaque, equal, variant::subtractive},
        {modes::subtractive, 255, opaque, different, variant::dual_subtractive},
        {modes::subtractive, 255, opaque, null, variant::dual0_subtractive},
        {modes::light, 17, alpha_channel, different, variant::light},
        {modes::weak_light, 255, opaque, equal, variant::weak_light},
        {modes::shadow, 255, transparent, null, variant::shadow},
        {modes::set_light, 255, opaque, different, variant::set_light_opaque},
        {modes::set_light, 255, transparent, equal, variant::set_light_transparent},
        {modes::set_light, 255, alpha_channel, equal, variant::set_light_translucent},
        {modes::set_light, 200, opaque, equal, variant::set_light_translucent},
        {modes::type(7), 255, opaque, equal, variant::none},
        {modes::type(200), 255, opaque, different, variant::none},
    };
    for (const textured_case& k : cases)
        EXPECT_EQ(choose(k), k.expected) << "mode " << int(k.mode) << " alpha " << int(k.alpha) << " kind "
                                         << int(k.kind) << " textures " << int(k.given);
}

// One row of UntexturedChoice: fills take two colours in place of textures, and no alpha or
// bitmap.
struct untextured_case {
    modes::type mode;
    unsigned int color0, color1;
    variant expected;
};

// Equal colours give single variants and unequal ones give dual variants, never dual0. With the
// invisible colour 0 (0xFF000000), normal gives none when the colours match, set_light gives none
// whatever colour 1 is, and additive still draws. In these rows set_light follows colour 0 alone:
// a different colour 1 still yields a set_light variant.
TEST(VariantDispatch, UntexturedChoice) {
    const untextured_case cases[] = {
        {modes::normal, 0x00FFFFFF, 0x00FFFFFF, variant::normal_opaque},
        {modes::normal, 0xFF000000, 0xFF000000, variant::none},
        {modes::normal, 0x7F808080, 0x7F808080, variant::normal_translucent},
        {modes::normal, 0x00FFFFFF, 0x00808080, variant::dual_opaque},
        {modes::normal, 0x7F808080, 0x7F101010, variant::dual_translucent},
        // Different colours with an invisible colour 0 go to the translucent blend, which
        // draws nothing for them.
        {modes::normal, 0xFF000000, 0xFF000001, variant::dual_translucent},
        {modes::additive, 0xFF000000, 0xFF000000, variant::additive},
        {modes::additive, 0x00FFFFFF, 0x00000000, variant::dual_additive},
        {modes::subtractive, 0x00FFFFFF, 0x00FFFFFF, variant::subtractive},
        {modes::subtractive, 0x00FFFFFF, 0x00FFFFFE, variant::dual_subtractive},
        {modes::light, 0x00FFFFFF, 0x00000000, variant::light},
        {modes::weak_light, 0xFF000000, 0x00000000, variant::weak_light},
        {modes::shadow, 0x80000000, 0x00000000, variant::shadow},
        {modes::set_light, 0x00808080, 0x00000000, variant::set_light_opaque},
        {modes::set_light, 0xFF000000, 0xFF000000, variant::none},
        {modes::set_light, 0xFF000000, 0x00FFFFFF, variant::none},
        {modes::set_light, 0x7F808080, 0x00FFFFFF, variant::set_light_translucent},
        {modes::type(7), 0x00FFFFFF, 0x00FFFFFF, variant::none},
    };
    // std::hex prints the colours in the same form as the table.
    for (const untextured_case& k : cases)
        EXPECT_EQ(raster::choose_untextured(k.mode, k.color0, k.color1), k.expected)
            << std::hex << "mode " << int(k.mode) << ' ' << k.color0 << ' ' << k.color1;
}

// Every mode with every alpha class, bitmap kind and texture relation, drawn by the
// dispatchers, matches the reference of the variant chosen, and every variant is reached.
TEST(VariantDispatch, DispatchersRunTheChosenVariant) {
    pixel_source rng(21);
    // Filled across all trials and counted at the end, so a variant that no combination reaches
    // fails the test.
    std::set<variant> textured_reached, untextured_reached;
    // Mode 7 is past set_light, so its trials choose none and expect the scene to stay untouched.
    for (int mode = 0; mode <= 7; ++mode) {
        // 255 and one alpha below it, which the table test shows selects the translucent variants
        // in normal and set_light modes.
        for (const unsigned char alpha : {255, 128}) {
            for (const pixels_kind kind :
                 {pixels_kind::opaque, pixels_kind::transparent, pixels_kind::alpha_channel}) {
                for (const textures given : {textures::null, textures::equal, textures::different}) {
                    // Only modes 0 to 2 take a null texture 0; the light modes draw from it.
                    if (given == textures::null && mode >= modes::light && mode <= modes::set_light)
                        continue;
                    const bitmap_data bitmap = bitmap_of(kind);
                    // Twenty random scenes per combination, each drawn once as a rectangle and
                    // once as a scanline.
                    for (int trial = 0; trial < 20; ++trial) {
                        rect_scene scene = rect_scene::random(rng);
                        // Texture 1 becomes a copy before the pointers are taken, so the scene's
                        // two textures hold the same texels when t0 and t1 are the same address.
                        if (given == textures::equal)
                            scene.texture1 = scene.texture0;
                        const unsigned int* t1 = scene.texture1_at();
                        // Only different takes the scene's own texture 0. Equal reuses t1's
                        // address so the chooser sees identical pointers.
                        const unsigned int* t0 = given == textures::null    ? nullptr
                                                 : given == textures::equal ? t1
                                                                            : scene.texture0_at();
                        const variant chosen =
                            raster::choose_textured(modes::type(mode), alpha, bitmap, t0, t1);
                        textured_reached.insert(chosen);
                        // entry_of has no row for none, so none is checked by expecting the scene
                        // unchanged. The expected scene is built before drawing because the
                        // kernels write into scene itself.
                        const rect_scene expected =
                            chosen == variant::none ? scene : scene.expected(entry_of(chosen), true);
                        rasterize_textured_rect(scene.color_at(), scene.light_at(), scene.pitch, bitmap,
                                                modes::type(mode), alpha, t0, t1, scene.texture_width,
                                                scene.size);
                        // Both buffers are compared, so a light variant that writes colour, or a
                        // colour variant that writes light, also fails.
                        ASSERT_EQ(scene.color, expected.color)
                            << "mode " << mode << " variant " << int(chosen);
                        ASSERT_EQ(scene.light, expected.light)
                            << "mode " << mode << " variant " << int(chosen);

                        // The same checks on one scanline, with its own random buffers, start,
                        // step and count.
                        scanline_scene run = scanline_scene::random(rng);
                        if (given == textures::equal)
                            run.texture1 = run.texture0;
                        const unsigned int* r1 = run.texture1.data();
                        const unsigned int* r0 = given == textures::null    ? nullptr
                                                 : given == textures::equal ? r1
                                                                            : run.texture0.data();
                        const variant run_chosen =
                            raster::choose_textured(modes::type(mode), alpha, bitmap, r0, r1);
                        const scanline_scene run_expected =
                            run_chosen == variant::none ? run : run.expected(entry_of(run_chosen), true);
                        rasterize_textured_scanline(run.color_at(), run.light_at(), 0, bitmap,
                                                    modes::type(mode), alpha, r0, r1, run.texture_width,
                                                    run.start, run.step, run.count);
                        ASSERT_EQ(run.color, run_expected.color)
                            << "mode " << mode << " variant " << int(run_chosen);
                        ASSERT_EQ(run.light, run_expected.light)
                            << "mode " << mode << " variant " << int(run_chosen);
                    }
                }
            }
        }
        // Fills have no alpha, bitmap or texture relation to vary, so each mode gets 200 trials of
        // random colour pairs instead.
        for (int trial = 0; trial < 200; ++trial) {
            rect_scene scene = rect_scene::random(rng);
            const variant chosen = raster::choose_untextured(modes::type(mode), scene.color0, scene.color1);
            untextured_reached.insert(chosen);
            const rect_scene expected =
                chosen == variant::none ? scene : scene.expected(entry_of(chosen), false);
            rasterize_untextured_rect(scene.color_at(), scene.light_at(), scene.pitch, modes::type(mode),
                                      scene.color0, scene.color1, scene.size);
            ASSERT_EQ(scene.color, expected.color) << "mode " << mode << " variant " << int(chosen);
            ASSERT_EQ(scene.light, expected.light) << "mode " << mode << " variant " << int(chosen);

            scanline_scene run = scanline_scene::random(rng);
            const variant run_chosen = raster::choose_untextured(modes::type(mode), run.color0, run.color1);
            const scanline_scene run_expected =
                run_chosen == variant::none ? run : run.expected(entry_of(run_chosen), false);
            rasterize_untextured_scanline(run.color_at(), run.light_at(), 0, modes::type(mode), run.color0,
                                          run.color1, run.count);
            ASSERT_EQ(run.color, run_expected.color) << "mode " << mode << " variant " << int(run_chosen);
            ASSERT_EQ(run.light, run_expected.light) << "mode " << mode << " variant " << int(run_chosen);
        }
    }
    // The 21 table variants plus none.
    EXPECT_EQ(textured_reached.size(), 22u);
    // Fills never choose the three transparent variants nor the five dual0 ones.
    EXPECT_EQ(untextured_reached.size(), 22u - 8u);
}

// One texture or one colour never reads the light buffer: a null light buffer is not touched.
TEST(VariantDispatch, SingleSourcesLeaveTheLightBufferAlone) {
    const bitmap_data bitmap = bitmap_of(pixels_kind::alpha_channel);
    // Both texture pointers point to this one array, so the textured calls choose single-source
    // variants.
    const unsigned int texture[2] = {0x00102030, 0x80202020};
    // Only these modes have single variants that write colour. The light modes write the light
    // buffer itself, which is null here.
    for (const auto mode : {modes::normal, modes::additive, modes::subtractive}) {
        // One row of two pixels, reused by all four calls. Only that no call touches the null
        // light buffer is checked, not the pixel values.
        unsigned int color[2] = {0x00FFFFFF, 0x00FFFFFF};
        rasterize_textured_rect(color, nullptr, 2, bitmap, mode, 200, texture, texture, 2,
                                vector<int, 2>(2, 1));
        rasterize_untextured_rect(color, nullptr, 2, mode, 0x7F404040, 0x7F404040, vector<int, 2>(2, 1));
        rasterize_textured_scanline(color, nullptr, 0, bitmap, mode, 255, texture, texture, 2,
                                    vector<int, 2>(0, 0), vector<int, 2>(65536, 0), 2);
        rasterize_untextured_scanline(color, nullptr, 0, mode, 0x00404040, 0x00404040, 2);
    }
}

} // namespace
} // namespace corvane::brightloom
