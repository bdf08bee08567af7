/*
 * Two fake render targets for tests. recording_target overrides every drawing call and appends the
 * arguments to a public vector for that kind of call, so a test can draw through a render_context
 * and then read exactly what reached the target, in call order. forwarding_target overrides only
 * the base drawing forms plus clear, update and dimensions. Calls to any other overload therefore
 * reach it only through render_target's own default implementations, and what those defaults pass
 * on is what it records. Both classes re-export the base overloads, because overriding one
 * overload of a name would otherwise hide the rest.
 */
#pragma once

#include "brightloom/bitmap.h"
#include "brightloom/render_target.h"

#include <boost/optional/optional_io.hpp>

#include <vector>

namespace corvane::brightloom::testing_support {

// A render target that keeps every call it receives.
class recording_target : public render_target {
public:
    // The source is kept as the pointer that get_data returns, so tests can compare which bitmap
    // data was drawn without comparing pixels.
    struct bitmap_call {
        const bitmap_data* source;
        box<float, 2> dst, src;
        render_style style;
    };
    struct rect_call {
        unsigned int colour;
        boost::optional<box<float, 2>> area;
        render_style style;
    };
    // Plain and clipped quads share one vector, so their relative order is kept; clip is none for
    // render_quad and set for render_clipped_quad.
    struct quad_call {
        vertex_quad vertices;
        const bitmap* source;
        render_style style;
        boost::optional<box<int, 2>> clip;
    };
    struct reflection_call {
        box<int, 2> area;
        int line;
    };

    // The 640x480 default is what render_context tests rely on when they expect bounds such as
    // 0:640, 0:480 without passing a size.
    explicit recording_target(vector<int, 2> dimensions = {640, 480}) : dimensions(dimensions) {}

    using render_target::render_bitmap;
    using render_target::render_quad;
    using render_target::render_rect;

    void clear_buffers(buffer_bits::type bits) override { cleared.push_back(bits); }
    void render_bitmap(const bitmap& source, const box<float, 2>& dst, const box<float, 2>& src,
                       const render_style& style) override {
        bitmaps.push_back({source.get_data(), dst, src, style});
    }
    void render_rect(unsigned int colour, boost::optional<box<float, 2>> box,
                     const render_style& style) override {
        rects.push_back({colour, box, style});
    }
    void render_reflection(box<int, 2> area, int line) override { reflections.push_back({area, line}); }
    void render_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style) override {
        // boost::none marks the quad as unclipped, which tells it apart from render_clipped_quad
        // entries.
        quads.push_back({vertices, source, style, boost::none});
    }
    void render_clipped_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style,
                             const box<int, 2>& clip) override {
        quads.push_back({vertices, source, style, clip});
    }
    // Only the number of presents is counted; nothing is drawn.
    void update() override { ++updates; }
    vector<int, 2> get_dimensions() const override { return dimensions; }

    // The fields are public so tests read, and may reset, the recorded calls directly.
    vector<int, 2> dimensions;
    std::vector<buffer_bits::type> cleared;
    std::vector<bitmap_call> bitmaps;
    std::vector<rect_call> rects;
    std::vector<quad_call> quads;
    std::vector<reflection_call> reflections;
    int updates = 0;
};

// A target that keeps only what the defaults of render_target pass on.
class forwarding_target : public render_target {
public:
    using render_target::render_bitmap;
    using render_target::render_quad;
    using render_target::render_rect;

    void clear_buffers(buffer_bits::type) override {}
    void render_bitmap(const bitmap&, const box<float, 2>& dst, const box<float, 2>& src,
                       const render_style&) override {
        // Only the two boxes are kept, so a test can see how an integer-box call was converted by
        // the base class before it arrived here.
        bitmap_boxes.push_back({dst, src});
    }
    void render_rect(unsigned int colour, boost::optional<box<float, 2>> box, const render_style&) override {
        rects.push_back({colour, box});
    }
    // The style is kept because the base's coloured-quad form reaches this method with a changed
    // style.
    void render_quad(const vertex_quad& vertices, const bitmap*, const render_style& style) override {
        quads.push_back({vertices, style});
    }
    void update() override {}
    // The fixed 8x8 size needs no constructor argument.
    vector<int, 2> get_dimensions() const override { return {8, 8}; }

    std::vector<std::pair<box<float, 2>, box<float, 2>>> bitmap_boxes;
    std::vector<std::pair<unsigned int, boost::optional<box<float, 2>>>> rects;
    std::vector<std::pair<vertex_quad, render_style>> quads;
};

} // namespace corvane::brightloom::testing_support
