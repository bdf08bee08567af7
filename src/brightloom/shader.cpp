/*
 * Builds fragment shader text for four variants (textured or not, lit or not), compiles and links
 * OpenGL shaders, and caches uniform values. A shader_program holds shared references to its two
 * shaders, so a shader lives as long as any program that uses it. Uniform locations are looked up
 * once, after a successful link. Each setter then compares with the value it last sent and calls
 * OpenGL only on a change. glUniform writes to the program currently in use, so the program must
 * be in use when a setter is called.
 */
#include "brightloom/shader.h"

#include "brightloom/exception.h"
#include "util/log.h"

#include <GL/glew.h>

namespace corvane::brightloom {

namespace {

// The length OpenGL reports excludes the terminating null and never exceeds this size less one, so
// longer logs are cut.
constexpr GLsizei info_log_size = 1024;

std::string shader_info_log(GLuint id) {
    char buffer[info_log_size];
    GLsizei length = 0;
    glGetShaderInfoLog(id, info_log_size, &length, buffer);
    // length stays 0 if nothing is written, giving an empty string.
    return std::string(buffer, std::size_t(length));
}

std::string program_info_log(GLuint id) {
    char buffer[info_log_size];
    GLsizei length = 0;
    glGetProgramInfoLog(id, info_log_size, &length, buffer);
    return std::string(buffer, std::size_t(length));
}

// gl_FragCoord is in window pixels; u_inv_screen_dim scales it into the light map's texture
// coordinates.
const char* const light_value_text = "  vec3 light_value = texture2D(\n"
                                     "    u_light_map,\n"
                                     "    gl_FragCoord.xy * u_inv_screen_dim).rgb;\n";

// Declares just the uniforms the chosen body reads. The matrices and the texture sampler appear
// only when textured; the lit constants, light map and screen scale appear only when lit. u_alpha,
// u_color0 and v_tex_coords appear in every variant.
std::string declarations(bool textured, bool lit) {
    std::string text = "#version 120\n"
                       "uniform float u_alpha;\n";
    if (textured)
        text += "uniform mat3 u_colors0;\n";
    text += "uniform vec3 u_color0;\n";
    if (lit) {
        if (textured)
            text += "uniform mat3 u_colors1;\n";
        text += "uniform vec3 u_color1;\n"
                "uniform sampler2D u_light_map;\n"
                "uniform vec2 u_inv_screen_dim;\n";
    }
    if (textured)
        text += "uniform sampler2D u_texture;\n";
    return text + "varying vec2 v_tex_coords;\n";
}

// The texel's premultiplied colour and opacity through the transforms.
std::string textured_body(bool lit) {
    // The swizzle moves the texel's first channel into alpha and the next line inverts it, so a
    // stored 0 in that channel gives alpha 1.
    std::string text = "  gl_FragColor = texture2D(u_texture, v_tex_coords).yzwx;\n"
                       "  gl_FragColor.a = 1.0 - gl_FragColor.a;\n";
    if (!lit)
        return text + "  gl_FragColor.rgb\n"
                      "    = u_colors0 * gl_FragColor.rgb\n"
                      "      + u_color0 * gl_FragColor.a;\n";
    // The lit and unlit results are blended per channel by the light level: light 1 shows only the
    // lit transform and light 0 only the unlit one.
    return text + light_value_text +
           "  gl_FragColor.rgb = (u_colors1 * gl_FragColor.rgb\n"
           "       + u_color1 * gl_FragColor.a) * light_value\n"
           "     + (u_colors0 * gl_FragColor.rgb\n"
           "       + u_color0 * gl_FragColor.a)\n"
           "      * (vec3(1.0) - light_value);\n";
}

// An opaque colour: the transforms applied to white.
std::string untextured_body(bool lit) {
    std::string text;
    // Only the constant vectors are read here. set_color and set_transform both write them,
    // because colors[i] takes the location of transforms[i]' constants.
    if (lit)
        text = std::string(light_value_text) + "  gl_FragColor.rgb = u_color1 * light_value\n"
                                               "       + u_color0 * (vec3(1.0) - light_value);\n";
    else
        text = "  gl_FragColor.rgb = u_color0;\n";
    return text + "  gl_FragColor.a = 1.0;\n";
}

} // namespace

shader::shader(unsigned int type, const std::string& text) : id(glCreateShader(type)) {
    const GLchar* source = text.c_str();
    const GLint length = GLint(text.size());
    glShaderSource(id, 1, &source, &length);
    glCompileShader(id);
    // Logged before the status check, so warnings from a successful compile are recorded as well.
    log_info("Compiled shader: %s", shader_info_log(id));
    GLint compiled = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        log_error("Failed to compile shader.");
        // A throwing constructor runs no destructor, so the shader must be deleted here.
        glDeleteShader(id);
        id = 0;
        BOOST_THROW_EXCEPTION(exception());
    }
}

shader::~shader() {
    if (id)
        glDeleteShader(id);
}

std::string fragment_shader_text(bool textured, bool lit) {
    return declarations(textured, lit) + "void main() {\n" + (textured ? textured_body(lit) : untextured_body(lit)) +
           "  gl_FragColor = u_alpha * gl_FragColor;\n"
           "}\n";
}

shader_program::shader_program(std::shared_ptr<shader> vertex, std::shared_ptr<shader> fragment)
    : id(glCreateProgram()), vertex_shader(std::move(vertex)), fragment_shader(std::move(fragment)) {
    // Attribute bindings take effect only at link time, so they are set before glLinkProgram.
    glBindAttribLocation(id, 0, "a_position");
    glBindAttribLocation(id, 1, "a_tex_coords");
    glAttachShader(id, vertex_shader->id);
    glAttachShader(id, fragment_shader->id);
    glLinkProgram(id);
    log_info("Linked shader program: %s", program_info_log(id));
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        log_error("Failed to link shader program.");
        glDeleteProgram(id);
        id = 0;
        BOOST_THROW_EXCEPTION(exception());
    }
    // Uniform locations exist only after a successful link.
    find_locations();
}

shader_program::~shader_program() {
    if (id)
        glDeleteProgram(id);
}

void shader_program::find_locations() {
    transforms[0].matrix_location = glGetUniformLocation(id, "u_colors0");
    transforms[0].constants_location = glGetUniformLocation(id, "u_color0");
    transforms[1].matrix_location = glGetUniformLocation(id, "u_colors1");
    transforms[1].constants_location = glGetUniformLocation(id, "u_color1");
    texture.location = glGetUniformLocation(id, "u_texture");
    light_map.location = glGetUniformLocation(id, "u_light_map");
    alpha_location = glGetUniformLocation(id, "u_alpha");
    inv_screen_dim_location = glGetUniformLocation(id, "u_inv_screen_dim");
    colors[0].location = transforms[0].constants_location;
    colors[1].location = transforms[1].constants_location;
}

void shader_program::set_transform(int i, const color_transform& t) {
    transform_slot& slot = transforms[i];
    // The cache starts as color_transform(0, 0, 0), so a first transform equal to that uploads
    // nothing.
    if (t == slot.last)
        return;
    // Row r of the matrix is output channel r; OpenGL takes the matrix column by column.
    GLfloat matrix[9];
    GLfloat constants[3];
    // Each row holds four coefficients: three colour columns, then the constant. Element (r, c)
    // goes to matrix[c * 3 + r]; row 0, column 1 lands at index 3, the first entry of column 1.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            matrix[c * 3 + r] = GLfloat(t.coefficients[r * 4 + c]) / 255.0f;
        constants[r] = GLfloat(t.coefficients[r * 4 + color_transform::constant]) / 255.0f;
    }
    glUniformMatrix3fv(slot.matrix_location, 1, GL_FALSE, matrix);
    glUniform3fv(slot.constants_location, 1, constants);
    slot.last = t;
}

void shader_program::set_color(int i, unsigned int rgb) {
    color_slot& slot = colors[i];
    // Red, green and blue come from bits 16–23, 8–15 and 0–7, and the top byte is ignored:
    // 0xFF8000 gives (1, 128/255 ≈ 0.502, 0).
    const std::array<float, 3> value{float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                                     float(rgb & 0xFF) / 255.0f};
    if (value == slot.last)
        return;
    glUniform3fv(slot.location, 1, value.data());
    slot.last = value;
}

void shader_program::set_unit(unit_slot& slot, int unit) {
    // The cache starts at 0, OpenGL's initial sampler value, so a first request for unit 0 uploads
    // nothing.
    if (unit == slot.last)
        return;
    glUniform1i(slot.location, unit);
    slot.last = unit;
}

void shader_program::set_texture_unit(int unit) {
    set_unit(texture, unit);
}

void shader_program::set_light_map_unit(int unit) {
    set_unit(light_map, unit);
}

void shader_program::set_alpha(float alpha) {
    // Floats are compared exactly; a first alpha of 0 matches the initial cache and is not sent.
    if (alpha == alpha_last)
        return;
    glUniform1f(alpha_location, alpha);
    alpha_last = alpha;
}

void shader_program::set_inv_screen_dim(vector<float, 2> value) {
    if (value == inv_screen_dim_last)
        return;
    glUniform2f(inv_screen_dim_location, value.x, value.y);
    inv_screen_dim_last = value;
}

} // namespace corvane::brightloom
