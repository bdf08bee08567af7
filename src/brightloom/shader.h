#pragma once

#include "util/image/color_transform.h"
#include "util/vector.h"

#include <array>
#include <memory>
#include <string>

namespace corvane::brightloom {

// One compiled OpenGL shader, deleted with its last reference.
class shader {
public:
    // Compiles the text as a shader of the OpenGL type and logs its info log; a failed
    // compile throws brightloom::exception, so a broken OpenGL shows at once.
    shader(unsigned int type, const std::string& text);
    shader(const shader&) = delete;
    shader& operator=(const shader&) = delete;
    ~shader();

    unsigned int id = 0;
};

// The fragment shader of a program variant: the texel (or white) through the unlit
// transform, or mixed with the lit one by the light map, times the style's alpha.
std::string fragment_shader_text(bool textured, bool lit);

// A linked program with the uniforms it was last given, so that a draw uploads only
// what changed. Every cache starts at OpenGL's initial uniform values (all zero); a
// uniform the program does not declare has location -1, where uploads do nothing.
class shader_program {
public:
    // Binds a_position to attribute 0 and a_tex_coords to 1, links and logs the info log;
    // a failed link throws brightloom::exception.
    shader_program(std::shared_ptr<shader> vertex, std::shared_ptr<shader> fragment);
    shader_program(const shader_program&) = delete;
    shader_program& operator=(const shader_program&) = delete;
    ~shader_program();

    // Transform i as a 3 x 3 matrix (u_colors<i>) and its constants (u_color<i>), each / 255.
    void set_transform(int i, const color_transform& t);
    // An untextured colour 0x..RRGGBB into u_color<i>, each channel / 255.
    void set_color(int i, unsigned int rgb);
    void set_texture_unit(int unit);
    void set_light_map_unit(int unit);
    void set_alpha(float alpha);
    void set_inv_screen_dim(vector<float, 2> value);

    unsigned int id = 0;
    std::shared_ptr<shader> vertex_shader;
    std::shared_ptr<shader> fragment_shader;

private:
    struct transform_slot {
        color_transform last = color_transform(0, 0, 0);
        int matrix_location = -1;
        int constants_location = -1;
    };
    struct color_slot {
        int location = -1;
        std::array<float, 3> last{};
    };
    struct unit_slot {
        int location = -1;
        int last = 0;
    };

    void find_locations();
    static void set_unit(unit_slot& slot, int unit);

    std::array<transform_slot, 2> transforms;
    unit_slot texture;
    unit_slot light_map;
    int alpha_location = -1;
    float alpha_last = 0.0f;
    int inv_screen_dim_location = -1;
    vector<float, 2> inv_screen_dim_last{0.0f, 0.0f};
    std::array<color_slot, 2> colors;
};

} // namespace corvane::brightloom
