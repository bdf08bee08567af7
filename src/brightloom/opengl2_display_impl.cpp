/*
 * Draws through OpenGL 2.0 with four shader programs, one for each choice of lit or unlit and
 * textured or untextured. These share one vertex shader. Light modes draw into a light map, a
 * texture attached to a framebuffer object. Other modes draw to the window's framebuffer and, when
 * lit, sample the light map on texture unit 1. Bitmap textures, the program, the framebuffer and
 * the blend state are cached as last set, so the bind and use helpers skip redundant calls.
 * Whatever deletes a texture must first clear it from the cache through unbind_texture. Bitmaps
 * become textures padded to powers of two, filled out with their edge pixels.
 */
#include "brightloom/opengl2_display_impl.h"

#include "brightloom/bitmap.h"
#include "brightloom/exception.h"
#include "brightloom/opengl_util.h"
#include "brightloom/shader.h"
#include "brightloom/transform_bitmap.h"
#include "util/image/pixel.h"
#include "util/log.h"

#include <GL/glew.h>

#include <tuple>
#include <vector>

namespace corvane::brightloom {

namespace {

// Sides above this get a texture of their exact size instead of the next power of two.
constexpr int largest_padded_side = 8192;

// The smallest power of two not below the side; 0 stays 0.
int power_of_two_above(int side) {
    int p = 1;
    while (p < side)
        p *= 2;
    return side <= 0 ? 0 : p;
}

vector<int, 2> power_of_two_above(vector<int, 2> size) {
    return vector<int, 2>(power_of_two_above(size.x), power_of_two_above(size.y));
}

bool is_light_mode(render_modes::type mode) {
    // Relies on light, weak_light and set_light being adjacent values in that order.
    return mode >= render_modes::light && mode <= render_modes::set_light;
}

struct blend_setting {
    GLenum source;
    GLenum destination;
    GLenum equation;
};

// Premultiplied colour: over for normal and set_light, saturating sums for additive and
// light, floored differences for subtractive and shadow, the maximum for weak_light.
constexpr blend_setting blend_table[] = {
    {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
    {GL_ONE, GL_ONE, GL_FUNC_ADD},
    {GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT},
    {GL_ONE, GL_ONE, GL_FUNC_ADD},
    {GL_ONE, GL_ONE, GL_MAX},
    {GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT},
    {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
};

// The vertex shader: positions arrive in clip space with y pointing down.
const char* const vertex_shader_text =
    "         attribute vec2 a_position;         attribute vec2 a_tex_coords;         varying vec2 "
    "v_tex_coords;                 void main() {           gl_Position = vec4(               "
    "a_position.x,               -a_position.y,               0.0,               1.0);           "
    "v_tex_coords = a_tex_coords;         } ";

// Untextured unlit is 0, textured unlit 1, untextured lit 2 and textured lit 3.
constexpr int program_index(bool lit, bool textured) {
    return 2 * int(lit) + int(textured);
}

// The bitmap's rows, each continued to the texture width by its last pixel, and its last
// row repeated down to the texture height; a bitmap without pixels is one transparent texel.
std::vector<unsigned int> staging_texels(const bitmap_data& data, vector<int, 2> texture_size) {
    std::vector<unsigned int> texels(std::size_t(texture_size.x) * std::size_t(texture_size.y), transparent_pixel);
    if (data.size.x <= 0 || data.size.y <= 0)
        return texels;
    for (int y = 0; y < texture_size.y; ++y) {
        const unsigned int* row = data[unsigned(std::min(y, data.size.y - 1))];
        unsigned int* out = texels.data() + std::size_t(y) * std::size_t(texture_size.x);
        std::copy(row, row + data.size.x, out);
        // The padding repeats edge colours, so samples taken past the bitmap's edge inside the
        // texture do not pick up transparent texels. Example: a 3x2 bitmap in a 4x2 texture gets
        // each row's third pixel again in column 3.
        std::fill(out + data.size.x, out + texture_size.x, row[data.size.x - 1]);
    }
    return texels;
}

} // namespace

// Example: 0 and 1 give 1, 100 gives 128 and 9000 stays 9000.
int texture_side(int side) {
    if (side <= 1)
        return 1;
    return side <= largest_padded_side ? power_of_two_above(side) : side;
}

opengl2_display_impl::opengl2_display_impl(const display_settings& s)
    : display_impl(s), blend_equation(GL_FUNC_ADD) {
    // A constructor that throws runs no destructor, so everything open made so far is released
    // here before the exception goes on.
    try {
        open();
    } catch (...) {
        release();
        throw;
    }
}

opengl2_display_impl::~opengl2_display_impl() {
    release();
}

void opengl2_display_impl::open() {
    std::tie(window, context) = init_opengl(settings);
    if (!GLEW_VERSION_2_0) {
        log_error("OpenGL 2.0 not supported.");
        throw exception();
    }
    // The light map needs framebuffer objects, which OpenGL 2.0 itself does not promise.
    if (!GLEW_VERSION_3_0 && !GLEW_ARB_framebuffer_object) {
        log_error("Framebuffer objects not supported.");
        throw exception();
    }
    vertex_shader = std::make_shared<shader>(GL_VERTEX_SHADER, vertex_shader_text);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // The framebuffer bound when the context opens counts as the default, which need not be 0.
    default_framebuffer = unsigned(framebuffer);
    // The cache must hold that value before set_up_light_map binds through it.
    bound_framebuffer = default_framebuffer;
    build_programs();
    // The light map follows the window size, not the logical size. The call in dimensions_changed
    // then returns early, because the size is already the same.
    set_up_light_map(settings.window_size);
    dimensions_changed();
    // OpenGL leaves a new window's buffer undefined; a new driver starts black and unlit.
    clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
}

void opengl2_display_impl::build_programs() {
    for (int lit = 0; lit < 2; ++lit)
        for (int textured = 0; textured < 2; ++textured) {
            const int i = program_index(lit, textured);
            fragment_shaders[i] = std::make_shared<shader>(GL_FRAGMENT_SHADER, fragment_shader_text(textured, lit));
            programs[i] = std::make_shared<shader_program>(vertex_shader, fragment_shaders[i]);
        }
}

// Everything OpenGL made, while the context is still current, then the context; the
// base closes the window afterwards.
void opengl2_display_impl::release() {
    // With no context there is nothing to free, so a second call, as from the destructor after an
    // earlier release, does nothing.
    if (!context)
        return;
    // The context is made current first, so the deletions that follow act on it.
    SDL_GL_MakeCurrent(window, context);
    if (current_program)
        glUseProgram(0);
    for (auto& p : programs)
        p.reset();
    for (auto& f : fragment_shaders)
        f.reset();
    vertex_shader.reset();
    if (light_map_framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, default_framebuffer);
        glDeleteFramebuffers(1, &light_map_framebuffer);
        light_map_framebuffer = 0;
    }
    if (light_map_texture) {
        glDeleteTextures(1, &light_map_texture);
        light_map_texture = 0;
    }
    SDL_GL_DeleteContext(context);
    context = nullptr;
}

void opengl2_display_impl::set_up_light_map(vector<int, 2> size) {
    // Each axis rounds up separately. Example: an 800x600 window gives a 1024x1024 light map.
    const vector<int, 2> texture_size = power_of_two_above(size);
    if (texture_size == light_map_size && light_map_texture)
        return;
    light_map_size = texture_size;
    if (light_map_texture) {
        // The old name is dropped from the unit cache before deletion, so a texture that later
        // gets the same name would not be skipped as already bound.
        unbind_texture(light_map_texture);
        glDeleteTextures(1, &light_map_texture);
        light_map_texture = 0;
    }
    glGenTextures(1, &light_map_texture);
    // Binding on unit 1 is what the following parameter and image calls act on.
    bind_texture(1, light_map_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, light_map_size.x, light_map_size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    log_opengl_errors_and_throw("Error creating light map texture:");
    // Binding the default first means the cache never names the framebuffer about to be deleted,
    // so the next bind_light_map_framebuffer really binds and attaches the new one.
    bind_framebuffer(default_framebuffer);
    if (light_map_framebuffer)
        glDeleteFramebuffers(1, &light_map_framebuffer);
    glGenFramebuffers(1, &light_map_framebuffer);
    log_opengl_errors_and_throw("Error creating light map frame buffer object:");
    // A new texture's contents are undefined; the light map starts unlit.
    if (light_map_size.x > 0 && light_map_size.y > 0) {
        clear_buffers(buffer_bits::light_map);
        // Clearing left the light map's framebuffer bound, so the window's is restored.
        bind_framebuffer(default_framebuffer);
    }
}

void opengl2_display_impl::dimensions_changed() {
    // With margins the parts no quad covers are cleared after every present.
    clear_after_present = settings.margins.min != vector<int, 2>(0, 0) || settings.margins.max != vector<int, 2>(0, 0);
    glViewport(0, 0, settings.window_size.x, settings.window_size.y);
    set_up_light_map(settings.window_size);
}

void opengl2_display_impl::bind_texture(int unit, unsigned int texture) {
    // The cache is per unit; unbind_texture checks units 0 and 1.
    if (bound_textures[unit] == texture)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_textures[unit] = texture;
}

void opengl2_display_impl::unbind_texture(unsigned int texture) {
    for (int unit = 0; unit < 2; ++unit)
        if (bound_textures[unit] == texture)
            bind_texture(unit, 0);
}

void opengl2_display_impl::use_program(const shader_program& program) {
    if (current_program == program.id)
        return;
    glUseProgram(program.id);
    current_program = program.id;
}

void opengl2_display_impl::bind_framebuffer(unsigned int framebuffer) {
    if (bound_framebuffer == framebuffer)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    bound_framebuffer = framebuffer;
}

// The light map's texture is attached whenever its framebuffer object gets bound.
void opengl2_display_impl::bind_light_map_framebuffer() {
    // Only a change of binding attaches the texture, so a framebuffer that is already bound is not
    // checked again.
    if (bound_framebuffer == light_map_framebuffer)
        return;
    bind_framebuffer(light_map_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, light_map_texture, 0);
    log_opengl_errors_and_throw("glFramebufferTexture2D:");
    // An incomplete framebuffer is only logged; drawing goes on.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log_error("glFramebufferTexture2D() failed.");
}

void opengl2_display_impl::set_blend(render_modes::type mode) {
    // Blending is enabled on every call, while the function and the equation are set only when
    // they change.
    glEnable(GL_BLEND);
    const blend_setting& b = blend_table[mode];
    if (b.source != blend_source || b.destination != blend_destination) {
        glBlendFunc(b.source, b.destination);
        blend_source = b.source;
        blend_destination = b.destination;
    }
    if (b.equation != blend_equation) {
        glBlendEquation(b.equation);
        blend_equation = b.equation;
    }
}

native_bitmap* opengl2_display_impl::create_native_bitmap(const bitmap* source) {
    // The unique_ptr frees the copy if a later check throws, and its destructor then deletes the
    // texture.
    auto copy = std::make_unique<opengl2_bitmap>(source->get_data(), this);
    const bitmap_data& data = *copy->data;
    glGenTextures(1, &copy->texture);
    bind_texture(0, copy->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool blank = data.size.x <= 0 || data.size.y <= 0;
    // Example: a 100x30 bitmap gets a 128x32 texture, and a bitmap without pixels gets a 1x1 one.
    copy->texture_size = blank ? vector<int, 2>(1, 1)
                               : vector<int, 2>(texture_side(data.size.x), texture_side(data.size.y));
    const std::vector<unsigned int> texels = staging_texels(data, copy->texture_size);
    // The unpack row length is the texture width, which is also the staging buffer's row length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, copy->texture_size.x);
    // 0xTTRRGGBB lands as red TT, green RR, blue GG, alpha BB; the shaders swizzle it back.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, copy->texture_size.x, copy->texture_size.y, 0, GL_RGBA,
                 GL_UNSIGNED_INT_8_8_8_8, texels.data());
    log_opengl_errors_and_throw("glTexImage2D:");
    return copy.release();
}

void opengl2_display_impl::render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture,
                                               const render_style& style, const box<int, 2>& clip) {
    // OpenGL counts scissor rows from the bottom. Example: in a 600-high window a clip from y 100
    // to 200 starts at 400 and is 100 high.
    glScissor(clip.min.x, settings.window_size.y - clip.max.y, width(clip), height(clip));
    glEnable(GL_SCISSOR_TEST);
    try {
        render_quad(vertices, texture, style);
    } catch (...) {
        // The scissor test is switched off again even when drawing throws, so later quads are not
        // clipped.
        glDisable(GL_SCISSOR_TEST);
        throw;
    }
    glDisable(GL_SCISSOR_TEST);
}

void opengl2_display_impl::render_quad(const vertex_quad& vertices, native_bitmap* texture,
                                       const render_style& style) {
    // Modes beyond the seven draw nothing, as in the rasterizer.
    if (style.alpha == 0 || style.mode < render_modes::normal || style.mode > render_modes::set_light)
        return;
    const bool textured = texture != nullptr;
    // Only non-light modes with two different transforms use the light map, through the second
    // transform. Example: normal with equal transforms on a bitmap uses program 1.
    const bool lit = !is_light_mode(style.mode) && !(style.color_transforms[0] == style.color_transforms[1]);
    shader_program& program = *programs[program_index(lit, textured)];
    use_program(program);
    const int transforms = lit ? 2 : 1;
    auto* copy = static_cast<opengl2_bitmap*>(texture);
    if (textured) {
        for (int i = 0; i < transforms; ++i)
            program.set_transform(i, style.color_transforms[i]);
        bind_texture(0, copy->texture);
        program.set_texture_unit(0);
    } else {
        for (int i = 0; i < transforms; ++i)
            program.set_color(i, style.color_transforms[i].transform_color(0xFFFFFF));
    }
    if (lit) {
        // The padded light map size is used, not the window size, because the light map texture
        // has that size.
        program.set_inv_screen_dim(vector<float, 2>(1.0f / float(light_map_size.x), 1.0f / float(light_map_size.y)));
        bind_texture(1, light_map_texture);
        program.set_light_map_unit(1);
    }
    program.set_alpha(float(style.alpha) / 255.0f);
    // Light modes draw into the light map, and every other mode draws into the window.
    if (is_light_mode(style.mode))
        bind_light_map_framebuffer();
    else
        bind_framebuffer(default_framebuffer);
    set_blend(style.mode);
    draw_fan(vertices, textured ? &copy->texture_size : nullptr);
}

// Window pixels to clip space and bitmap pixels to the padded texture's coordinates. The
// arrays live in client memory only for this call, so both attributes are disabled after it.
void opengl2_display_impl::draw_fan(const vertex_quad& vertices, const vector<int, 2>* texture_size) {
    // Example: in an 800-wide window a vertex at x = 400 x 65536 maps to 0, the centre; y maps the
    // same way and the vertex shader negates it.
    const double w = 65536.0 * settings.window_size.x, h = 65536.0 * settings.window_size.y;
    GLfloat positions[8];
    GLfloat coordinates[8];
    for (int i = 0; i < 4; ++i) {
        positions[2 * i] = GLfloat(vertices[i].x / w * 2.0 - 1.0);
        positions[2 * i + 1] = GLfloat(vertices[i].y / h * 2.0 - 1.0);
        if (texture_size) {
            // Example: u = 64 x 65536 on a 128-wide texture gives 0.5.
            coordinates[2 * i] = GLfloat(vertices[i].u / (65536.0 * texture_size->x));
            coordinates[2 * i + 1] = GLfloat(vertices[i].v / (65536.0 * texture_size->y));
        }
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    // Untextured quads leave the coordinates unset, and attribute 1 stays disabled for them.
    if (texture_size) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    log_opengl_errors_and_throw("glDrawArrays:");
}

void opengl2_display_impl::update() {
    // The swap presents the window's framebuffer, so that one is bound first.
    bind_framebuffer(default_framebuffer);
    SDL_GL_SwapWindow(window);
    if (clear_after_present)
        glClear(GL_COLOR_BUFFER_BIT);
}

void opengl2_display_impl::clear_buffers(buffer_bits::type bits) {
    GLbitfield mask = 0;
    if (bits & buffer_bits::color_buffer)
        mask |= GL_COLOR_BUFFER_BIT;
    if (bits & buffer_bits::stencil_buffer)
        mask |= GL_STENCIL_BUFFER_BIT;
    // Colour and stencil are cleared together on the window; the light map gets a clear of its
    // own.
    if (mask) {
        bind_framebuffer(default_framebuffer);
        glClear(mask);
    }
    // This leaves the light map's framebuffer bound; later binds go through the cache.
    if (bits & buffer_bits::light_map) {
        bind_light_map_framebuffer();
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

bitmap opengl2_display_impl::capture_screenshot() {
    bind_framebuffer(default_framebuffer);
    const vector<int, 2> size = settings.window_size;
    multi_array<unsigned int, 2> pixels(size);
    // Each pixel is four bytes, so every row already meets an alignment of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // This reads the whole window, margins included.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, pixels.data());
    for (unsigned int& p : pixels.elements())
        p >>= 8;
    // OpenGL reads the bottom row first.
    flip_axis(pixels, 1);
    return bitmap(pixels);
}

opengl2_bitmap::opengl2_bitmap(bitmap_data* data, opengl2_display_impl* owner) : native_bitmap(data, owner) {}

opengl2_bitmap::~opengl2_bitmap() {
    // A texture of 0 means none was created for this copy.
    if (!texture)
        return;
    // The texture is cleared from the unit cache before it is deleted, as in set_up_light_map.
    static_cast<opengl2_display_impl*>(owner)->unbind_texture(texture);
    glDeleteTextures(1, &texture);
}

display_impl* create_opengl2_display(const display_settings& settings) {
    // The caller owns the returned display, and a failure to open throws out of the constructor.
    return new opengl2_display_impl(settings);
}

} // namespace corvane::brightloom
