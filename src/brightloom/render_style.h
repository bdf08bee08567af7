#pragma once

#include "util/image/color_transform.h"

#include <array>

namespace corvane::brightloom {

// Values 7 and above are drawn as nothing.
namespace render_modes {
enum type : int {
    normal = 0,      // colour: premultiplied source over destination
    additive = 1,    // colour: min(255, destination + source)
    subtractive = 2, // colour: max(0, destination - source)
    light = 3,       // light map: min(255, destination + source)
    weak_light = 4,  // light map: max(destination, source)
    shadow = 5,      // light map: max(0, destination - source)
    set_light = 6,   // light map: source over the light level as in normal
};
}

// The buffers render_target::clear_buffers clears; travels as one byte.
namespace buffer_bits {
enum type : unsigned char {
    color_buffer = 1,
    stencil_buffer = 2,
    light_map = 4,
};
}

// Everything a draw needs besides its geometry. Transform 0 gives the unlit colour,
// transform 1 the lit colour; the light map mixes the two per pixel.
struct render_style {
    const color_transform& get_color_transform(int i) const { return color_transforms[i]; }
    color_transform& get_color_transform(int i) { return color_transforms[i]; }
    void set_color_transform(const color_transform& t) { color_transforms = {t, t}; }
    void set_color_transform(int i, const color_transform& t) { color_transforms[i] = t; }

    friend bool operator==(const render_style&, const render_style&) = default;

    unsigned char alpha = 255;
    render_modes::type mode = render_modes::normal;
    std::array<color_transform, 2> color_transforms;
    bool flip_x = false;
    bool flip_y = false;
    // Destination x follows source y (a transpose), applied after the flips.
    bool swap_axes = false;
};

// The style with the colour's transform put before each of its two. An untextured draw
// shows the transforms applied to white, so it then shows the colour through them.
inline render_style tinted(render_style style, unsigned int colour) {
    const color_transform tint(colour, 0, 0);
    for (color_transform& t : style.color_transforms)
        t = tint * t;
    return style;
}

} // namespace corvane::brightloom
