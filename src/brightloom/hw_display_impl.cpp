/*
 * Draws quads for drivers that have fixed-function texturing and blending. render_quad converts
 * 16.16 fixed-point corners into pixel positions and 0-to-1 texture coordinates. It then picks
 * either a single light pass or colour passes, one per colour transform. Each pass binds a texture
 * of the bitmap, sets a blend state and a colour, and draws. hw_native_bitmap builds each of its
 * six textures from the bitmap's pixels when it is first bound, and round_up gives the texture
 * size that every texture of a bitmap shares.
 */
#include "brightloom/hw_display_impl.h"

#include "brightloom/bitmap.h"
#include "brightloom/exception.h"
#include "util/log.h"

#include <algorithm>
#include <vector>

namespace corvane::brightloom::detail {

namespace {

// Example: 5 gives 8 and 8 gives 8; any side of 0 or less gives 0.
int power_of_two_above(int side) {
    int p = 1;
    while (p < side)
        p *= 2;
    return side <= 0 ? 0 : p;
}

// The format code create_texture gets for texture `index`.
int format_of(int index, const bitmap_data& data) {
    // Texture 0 drops its opacity format when every pixel of the bitmap is opaque. Textures 1 and
    // 2 never carry one, texture 5 keeps only the opacity byte, and textures 3 and 4 repeat one
    // value.
    switch (index) {
    case 0:
        return data.is_opaque() ? 1 : 0;
    case 1:
    case 2:
        return 1;
    case 5:
        return 2;
    default:
        return 3;
    }
}

unsigned char times_alpha(unsigned int value, unsigned char alpha) {
    // Example: a value of 200 at alpha 128 gives 200 x 128 / 255, which is 100.
    return static_cast<unsigned char>(value * alpha / 255);
}

// The transform's coefficient triples off the diagonal, with the texture that carries each.
struct coefficient_triple {
    int texture;
    int first, second, third;
};
// Texture 1 puts green, blue and red in its red, green and blue bytes, so c[1], c[6] and c[8]
// scale those channels into red, green and blue. Texture 2 does the same with blue, red and green
// for c[2], c[4] and c[9]. Texture 3 multiplies c[3], c[7] and c[11] by the opacity.
constexpr coefficient_triple off_diagonal[] = {{1, 1, 6, 8}, {2, 2, 4, 9}, {3, 3, 7, 11}};

} // namespace

unsigned int hw_texel(int index, unsigned int pixel) {
    // The opacity is 255 minus the top byte, so a top byte of 0 means fully opaque.
    const unsigned int a = 255 - (pixel >> 24);
    const unsigned int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    switch (index) {
    case 0:
        // Example: the pixel 0x00102030 gives 0x102030FF.
        return r << 24 | g << 16 | b << 8 | a;
    case 1:
        return g << 24 | b << 16 | r << 8 | a;
    case 2:
        return b << 24 | r << 16 | g << 8 | a;
    case 3:
        return a << 24 | a << 16 | a << 8 | a;
    case 4:
        return a << 24 | a << 16 | a << 8;
    default:
        return a;
    }
}

hw_display_impl::hw_display_impl(const display_settings& settings) : display_impl(settings) {}

// Example with the default limits: 100x30 becomes 128x32 and then, made square, 128x128. 300x20
// becomes 512x32, is cut to 256x32 and then becomes 256x256, which generate_texture refuses for an
// image 300 wide.
void hw_display_impl::round_up(int& width, int& height) const {
    width = std::max(width, min_texture_width);
    height = std::max(height, min_texture_height);
    if (!allow_non_power_of_two) {
        width = power_of_two_above(width);
        height = power_of_two_above(height);
    }
    width = std::min(width, max_texture_width);
    height = std::min(height, max_texture_height);
    if (!allow_non_square)
        width = height = std::max(width, height);
}

native_bitmap* hw_display_impl::create_native_bitmap(const bitmap* source) {
    return new hw_native_bitmap(this, source);
}

void hw_display_impl::set_clip(const box<int, 2>&) {
    log_error("Clipping not implemented.");
}

void hw_display_impl::render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture,
                                          const render_style& style, const box<int, 2>& clip) {
    set_clip(clip);
    render_quad(vertices, texture, style);
    reset_clip();
}

void hw_display_impl::use_texture(hw_native_bitmap* copy, int index) {
    // With no bitmap nothing is bound here, so the null texture that render_quad bound for
    // untextured quads stays in place.
    if (copy)
        copy->load_texture(index);
}

void hw_display_impl::render_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style) {
    // A fully transparent quad issues no hardware calls at all.
    if (style.alpha == 0)
        return;
    auto* copy = static_cast<hw_native_bitmap*>(texture);
    hw_corners positions{}, coordinates{};
    // The scale stays zero for untextured quads, and their coordinates stay zero with it.
    vector<float, 2> scale(0.0f, 0.0f);
    if (copy) {
        vector<int, 2> size = copy->image_size;
        // Coordinates are divided by the rounded texture size, not by the image size, so an image
        // smaller than its texture maps to only part of the 0-to-1 range.
        round_up(size.x, size.y);
        scale = vector<float, 2>(1.0f / float(size.x), 1.0f / float(size.y));
    }
    for (int i = 0; i < 4; ++i) {
        // The shift drops the fractional 16 bits, so positions land on whole pixels.
        positions[i] = vector<float, 2>(float(vertices[i].x >> 16), float(vertices[i].y >> 16));
        if (copy)
            coordinates[i] = vector<float, 2>(float(vertices[i].u >> 16), float(vertices[i].v >> 16)) * scale;
    }
    if (!copy)
        bind_texture(hw_texture_ptr());
    switch (int(style.mode)) {
    case render_modes::light:
    case render_modes::weak_light:
    case render_modes::set_light:
    // Mode value 7 takes the light path as well, with its own branch in draw_light_pass.
    case 7:
        draw_light_pass(positions, coordinates, copy, style.mode, style.alpha);
        break;
    default:
        draw_color_passes(positions, coordinates, copy, style);
    }
}

void hw_display_impl::draw_light_pass(const hw_corners& positions, const hw_corners& coordinates,
                                      hw_native_bitmap* copy, render_modes::type mode, unsigned char alpha) {
    // Every light pass draws with texture 5, which holds only the opacity.
    use_texture(copy, 5);
    // Mode 7 draws with a fixed colour and the pass flag on, and ignores alpha.
    if (mode == 7) {
        set_blend_state(1, 0, 1, 0);
        set_color(0, 0, 0, 255);
        set_pass_flag(true);
        draw_quad(positions, coordinates);
        set_pass_flag(false);
        return;
    }
    if (mode == render_modes::set_light)
        set_blend_state(1, 0, 0, 1);
    else
        set_blend_state(0, 0, 0, 0);
    set_color(0, 0, 0, alpha);
    draw_quad(positions, coordinates);
}

void hw_display_impl::draw_color_passes(const hw_corners& positions, const hw_corners& coordinates,
                                        hw_native_bitmap* copy, const render_style& style) {
    const unsigned char alpha = style.alpha;
    // Without texture alpha the colour textures carry no opacity, so normal drawing first darkens
    // the target through texture 4, with the colour scaled by alpha.
    if (style.mode == render_modes::normal && !texture_alpha) {
        use_texture(copy, 4);
        set_blend_state(1, 7, 1, 7);
        set_color(alpha, alpha, alpha, 0);
        draw_quad(positions, coordinates);
    }
    const color_transform& lit = style.color_transforms[1];
    const color_transform& unlit = style.color_transforms[0];
    // Equal transforms need only one pass, with light code 0. Different ones draw the lit
    // transform with code 4 and then the unlit one with code 5.
    if (lit == unlit) {
        draw_transform_pass(positions, coordinates, copy, style, lit, 0, true);
        return;
    }
    draw_transform_pass(positions, coordinates, copy, style, lit, 4, true);
    draw_transform_pass(positions, coordinates, copy, style, unlit, 5, false);
}

// The diagonal with the plain texture, then each off-diagonal triple that is not all
// zero with its channel-rotated texture, and the constants with the opacity texture.
void hw_display_impl::draw_transform_pass(const hw_corners& positions, const hw_corners& coordinates,
                                          hw_native_bitmap* copy, const render_style& style,
                                          const color_transform& t, int light_code, bool first) {
    const unsigned char alpha = style.alpha;
    use_texture(copy, 0);
    unsigned char fourth = 0;
    // The fourth colour byte carries alpha only when textures hold opacity and the mode is not
    // additive; otherwise it is 0.
    if (texture_alpha && style.mode != render_modes::additive) {
        set_blend_state(light_code, first ? 3 : 0, 1, 0);
        fourth = alpha;
    } else {
        set_blend_state(light_code, 0, 1, 0);
    }
    const auto& c = t.coefficients;
    if (copy) {
        set_color(times_alpha(c[0], alpha), times_alpha(c[5], alpha), times_alpha(c[10], alpha), fourth);
    } else {
        // Without a bitmap the colour is the transform applied to white, scaled by alpha.
        const unsigned int white = t.transform_color(0x00FFFFFF);
        set_color(times_alpha((white >> 16) & 0xFF, alpha), times_alpha((white >> 8) & 0xFF, alpha),
                  times_alpha(white & 0xFF, alpha), fourth);
    }
    draw_quad(positions, coordinates);
    // The off-diagonal passes need the channel-rotated textures, so untextured quads stop after
    // the one draw.
    if (!copy)
        return;
    for (const coefficient_triple& k : off_diagonal) {
        // Triples that are all zero would add nothing, so they cost no texture and no draw.
        if (c[k.first] == 0 && c[k.second] == 0 && c[k.third] == 0)
            continue;
        copy->load_texture(k.texture);
        set_blend_state(light_code, 0, 1, 0);
        set_color(times_alpha(c[k.first], alpha), times_alpha(c[k.second], alpha), times_alpha(c[k.third], alpha),
                  0);
        draw_quad(positions, coordinates);
    }
}

hw_native_bitmap::hw_native_bitmap(hw_display_impl* owner, const bitmap* source)
    : native_bitmap(source->get_data(), owner), texture_size(source->get_dimensions()),
      image_size(source->get_dimensions()) {
    // texture_size is rounded once here, while generate_texture rounds image_size again before
    // each build.
    owner->round_up(texture_size.x, texture_size.y);
}

hw_display_impl& hw_native_bitmap::display() const {
    return *static_cast<hw_display_impl*>(owner);
}

void hw_native_bitmap::generate_texture(int index) {
    vector<int, 2> size = image_size;
    display().round_up(size.x, size.y);
    // round_up can cut a size to the maximum, so an image larger than the limit is refused here.
    if (image_size.x > size.x || image_size.y > size.y) {
        log_error("A bitmap of %s does not fit a texture of %s.", image_size, size);
        BOOST_THROW_EXCEPTION(exception());
    }
    std::vector<unsigned int> texels(std::size_t(image_size.x) * std::size_t(std::max(image_size.y, 0)));
    // Unless the driver has texture alpha, the low opacity byte is cleared in every texture except
    // 5, which holds nothing else.
    const unsigned int keep = index == 5 || display().texture_alpha ? 0xFFFFFFFFu : 0xFFFFFF00u;
    for (int y = 0; y < image_size.y; ++y) {
        const unsigned int* row = (*data)[unsigned(y)];
        unsigned int* out = texels.data() + std::size_t(y) * std::size_t(image_size.x);
        for (int x = 0; x < image_size.x; ++x)
            out[x] = hw_texel(index, row[x]) & keep;
    }
    // The texture is created at the rounded size, but only the image's own area is uploaded into
    // it.
    textures[index] = display().create_texture(format_of(index, *data), size.x, size.y);
    textures[index]->upload(box<int, 2>(vector<int, 2>(0, 0), image_size), texels.data());
}

void hw_native_bitmap::load_texture(int index) {
    if (!textures[index])
        generate_texture(index);
    // The handle is copied into a local, so the binding call gets its own reference to the
    // texture.
    const hw_texture_ptr held = textures[index];
    display().bind_texture(held);
}

} // namespace corvane::brightloom::detail
