#pragma once

#include "brightloom/display_impl.h"
#include "brightloom/native_bitmap.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <array>

namespace corvane::brightloom::detail {

// A concrete driver's texture.
class hw_texture : public boost::intrusive_ref_counter<hw_texture, boost::thread_safe_counter> {
public:
    virtual ~hw_texture() = default;
    // Stores a buffer of area-sized texels 0xRRGGBBAA, row after row, into the area.
    virtual void upload(const box<int, 2>& area, const unsigned int* texels) = 0;
};

using hw_texture_ptr = boost::intrusive_ptr<hw_texture>;

class hw_native_bitmap;

// Four corners, corner i of the positions belonging to corner i of the texture coordinates.
using hw_corners = std::array<vector<float, 2>, 4>;

// The base of drivers for hardware with textures and blending but no shaders: a quad
// with a colour transform, an alpha and a render mode becomes a fixed sequence of
// textured passes over up to six textures made from the bitmap. A concrete driver gives
// the hardware operations and sets the texture limits for its hardware; what the format
// codes, the blend-state codes and the pass flag mean is its own.
class hw_display_impl : public display_impl {
public:
    explicit hw_display_impl(const display_settings& settings);

    native_bitmap* create_native_bitmap(const bitmap* source) override;
    // set_clip, the quad, reset_clip.
    void render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style,
                             const box<int, 2>& clip) override;
    void render_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style) override;

    // Format codes: 0 colour and opacity, 1 colour only, 2 the opacity byte alone, 3 one
    // value repeated in every byte.
    virtual hw_texture_ptr create_texture(int format, int width, int height) = 0;
    // What the next draws multiply their texels by, or draw when untextured.
    virtual void set_color(unsigned char red, unsigned char green, unsigned char blue, unsigned char fourth) = 0;
    // On around the draw of the mode value 7 only.
    virtual void set_pass_flag(bool on) = 0;
    virtual void set_blend_state(int a, int b, int c, int d) = 0;
    // A null texture makes the following draws untextured.
    virtual void bind_texture(const hw_texture_ptr& texture) = 0;
    // Positions in screen pixels, texture coordinates 0 to 1 across the texture; the
    // coordinates mean nothing while no texture is bound.
    virtual void draw_quad(const hw_corners& positions, const hw_corners& texture_coordinates) = 0;
    // Logs "Clipping not implemented." and clips nothing.
    virtual void set_clip(const box<int, 2>& clip);
    virtual void reset_clip() {}

    // The texture size for an image size: raised to the minimum, to powers of two unless
    // allowed otherwise, cut to the maximum, and made square unless allowed otherwise.
    void round_up(int& width, int& height) const;

    int min_texture_width = 1;
    int max_texture_width = 256;
    int min_texture_height = 1;
    int max_texture_height = 256;
    bool allow_non_power_of_two = false;
    bool allow_non_square = false;
    // Without it, textures 0 to 4 carry no opacity and normal drawing darkens the target
    // in a pass of its own.
    bool texture_alpha = false;

private:
    void draw_light_pass(const hw_corners& positions, const hw_corners& coordinates, hw_native_bitmap* copy,
                         render_modes::type mode, unsigned char alpha);
    void draw_color_passes(const hw_corners& positions, const hw_corners& coordinates, hw_native_bitmap* copy,
                           const render_style& style);
    void draw_transform_pass(const hw_corners& positions, const hw_corners& coordinates, hw_native_bitmap* copy,
                             const render_style& style, const color_transform& t, int light_code, bool first);
    void use_texture(hw_native_bitmap* copy, int index);
};

// A bitmap as up to six textures, each made from the pixels on its first use:
// 0 the colour, 1 and 2 the colour with its channels rotated, 3 the opacity in every
// byte, 4 the opacity in the colour bytes, 5 the opacity alone.
class hw_native_bitmap : public native_bitmap {
public:
    hw_native_bitmap(hw_display_impl* owner, const bitmap* source);

    int get_texture_width() const { return image_size.x; }
    int get_texture_height() const { return image_size.y; }
    hw_texture_ptr& get_texture(int index) { return textures[index]; }
    // Builds texture `index` from the current pixels, replacing the previous one; throws
    // brightloom::exception when the image is larger than the texture may be.
    void generate_texture(int index);
    // Generates the texture when missing, then binds it.
    void load_texture(int index);

    vector<int, 2> texture_size;
    vector<int, 2> image_size;
    std::array<hw_texture_ptr, 6> textures;

private:
    hw_display_impl& display() const;
};

// The texel of texture `index` for the pixel 0xTTRRGGBB, before the opacity byte is
// cleared for drivers without texture alpha.
unsigned int hw_texel(int index, unsigned int pixel);

} // namespace corvane::brightloom::detail
