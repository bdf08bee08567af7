#pragma once

#include "brightloom/display_impl.h"
#include "brightloom/native_bitmap.h"

#include <SDL_video.h>

#include <array>
#include <memory>

namespace corvane::brightloom {

class shader;
class shader_program;

// The driver registered as "opengl2": every quad is a triangle fan drawn by one of four
// GLSL programs (index 2 * lit + textured), bitmaps are textures, the light map is a
// texture with a framebuffer object that the light modes draw into. Every OpenGL state
// it sets is cached and set again only on change; it is the only user of its context.
//
// Positions, the light map and screenshots are in window pixels, so the driver draws
// alike at every scale and with margins.
class opengl2_display_impl : public display_impl {
public:
    // Opens the window and context, builds the four programs and the light map; throws
    // brightloom::exception, with nothing left open, when any of it fails.
    explicit opengl2_display_impl(const display_settings& settings);
    // Releases the programs and shaders, the light map's framebuffer object and texture
    // and the context, then the window.
    ~opengl2_display_impl() override;

    void dimensions_changed() override;
    native_bitmap* create_native_bitmap(const bitmap* source) override;
    // The quad cut by a scissor rectangle.
    void render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style,
                             const box<int, 2>& clip) override;
    void render_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style) override;
    void update() override;
    void clear_buffers(buffer_bits::type bits) override;
    // The window's back buffer as opaque pixels, top row first.
    bitmap capture_screenshot() override;

    vector<int, 2> get_light_map_size() const { return light_map_size; }
    unsigned int get_light_map_texture() const { return light_map_texture; }
    SDL_GLContext get_context() const { return context; }
    // The program of variant 2 * lit + textured.
    const shader_program& get_program(int index) const { return *programs[index]; }

    // Binds the texture on the unit (0 or 1) unless it is bound there already.
    void bind_texture(int unit, unsigned int texture);
    // Unbinds the texture from every unit where it is bound.
    void unbind_texture(unsigned int texture);

private:
    void open();
    void release();
    void build_programs();
    void set_up_light_map(vector<int, 2> size);
    void use_program(const shader_program& program);
    void bind_framebuffer(unsigned int framebuffer);
    void bind_light_map_framebuffer();
    void set_blend(render_modes::type mode);
    void draw_fan(const vertex_quad& vertices, const vector<int, 2>* texture_size);

    SDL_GLContext context = nullptr;
    bool clear_after_present = false;
    std::shared_ptr<shader> vertex_shader;
    std::array<std::shared_ptr<shader>, 4> fragment_shaders;
    std::array<std::shared_ptr<shader_program>, 4> programs;
    unsigned int light_map_texture = 0;
    unsigned int light_map_framebuffer = 0;
    unsigned int default_framebuffer = 0;
    vector<int, 2> light_map_size{0, 0};

    unsigned int current_program = 0;
    unsigned int bound_framebuffer = 0;
    std::array<unsigned int, 2> bound_textures{};
    unsigned int blend_source = 0;
    unsigned int blend_destination = 0;
    unsigned int blend_equation;
};

// A bitmap as a texture of the driver: each side padded to a power of two (up to 8192)
// by repeating the last column and row.
class opengl2_bitmap : public native_bitmap {
public:
    opengl2_bitmap(bitmap_data* data, opengl2_display_impl* owner);
    ~opengl2_bitmap() override;

    unsigned int texture = 0;
    vector<int, 2> texture_size{0, 0};
};

// The side of a bitmap's texture: 1 for 1 or less, the smallest power of two not below
// the side up to 8192, a larger side unchanged.
int texture_side(int side);

display_impl* create_opengl2_display(const display_settings& settings);

} // namespace corvane::brightloom
