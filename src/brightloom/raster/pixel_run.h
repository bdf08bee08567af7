#pragma once

#include "brightloom/raster/pixel_operations.h"
#include "util/vector.h"

#include <cstdint>

// The row engine of every shape: one operation applied along a run of destination
// pixels, its sources read at the offsets a walk gives.

namespace corvane::brightloom::raster {

// Texels read at an offset from a pointer.
struct texels {
    const unsigned int* at;
    unsigned int operator[](int offset) const { return at[offset]; }
    texels shifted(int offset) const { return texels{at + offset}; }
};

// One colour at every offset.
struct solid {
    unsigned int color;
    unsigned int operator[](int) const { return color; }
    solid shifted(int) const { return *this; }
};

// Offsets 0, 1, 2, ...: a row of texels taken one per pixel.
struct unit_walk {
    int next() { return offset++; }
    int offset = 0;
};

// s / 2 rounded toward minus infinity.
constexpr int half(int s) {
    return s >> 1;
}

// 16.16 texture positions from a start by a step per pixel, sampled at the middle of
// each pixel: pixel k reads texel (u >> 16, v >> 16) with u = start.x + half(step.x) +
// k * step.x, and v alike.
class stepped_walk {
public:
    stepped_walk(int source_pitch, vector<int, 2> start, vector<int, 2> step)
        : u(std::uint32_t(start.x) + std::uint32_t(half(step.x))),
          v(std::uint32_t(start.y) + std::uint32_t(half(step.y))), du(std::uint32_t(step.x)),
          dv(std::uint32_t(step.y)), pitch(source_pitch) {}

    int next() {
        const int offset = (std::int32_t(u) >> 16) + pitch * (std::int32_t(v) >> 16);
        u += du;
        v += dv;
        return offset;
    }

private:
    // Unsigned so that the steps wrap as the signed 32-bit positions they stand for.
    std::uint32_t u, v, du, dv;
    int pitch;
};

// Applies Op to pixels 0 to n - 1 of the destination run, left to right. The light run is
// read only by the dual families; each source is read at the walk's offset for the pixel.
template <typename Op, typename Walk, typename... Sources>
inline void apply_run(unsigned int* destination, const unsigned int* light_run, int n, Walk walk,
                      Sources... sources) {
    for (int k = 0; k < n; ++k) {
        const int offset = walk.next();
        if constexpr (Op::reads == family::single)
            Op::apply(destination[k], sources[offset]...);
        else
            Op::apply(destination[k], light_run[k], sources[offset]...);
    }
}

} // namespace corvane::brightloom::raster
