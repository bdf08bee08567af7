#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/render_style.h"
#include "util/box.h"

#include <boost/optional.hpp>

namespace corvane::brightloom {

class bitmap;

// The abstract drawing surface: the display, every bitmap and the null target.
// Coordinates are the target's own.
class render_target {
public:
    render_target() = default;
    render_target(const render_target&) = default;
    render_target& operator=(const render_target&) = default;
    virtual ~render_target() = default;

    virtual void clear_buffers(buffer_bits::type bits) = 0;
    // Converts both boxes to float and draws through the float form.
    virtual void render_bitmap(const bitmap& source, const box<int, 2>& dst, const box<int, 2>& src,
                               const render_style& style);
    // Draws the box src of the source (in source pixels) into dst, the style's
    // orientation flags telling how src lies in dst.
    virtual void render_bitmap(const bitmap& source, const box<float, 2>& dst, const box<float, 2>& src,
                               const render_style& style) = 0;
    // Fills the box, or the whole target without one.
    virtual void render_rect(unsigned int colour, boost::optional<box<float, 2>> box,
                             const render_style& style) = 0;
    virtual void render_rect(unsigned int colour, boost::optional<box<int, 2>> box,
                             const render_style& style);
    virtual void render_reflection(box<int, 2> area, int line);
    // A convex quad in 16.16 target coordinates with 16.16 texture coordinates; a null
    // source draws the style's transforms applied to white.
    virtual void render_quad(const vertex_quad& vertices, const bitmap* source,
                             const render_style& style) = 0;
    // Unless a target clips, the quad is drawn unclipped after a warning.
    virtual void render_clipped_quad(const vertex_quad& vertices, const bitmap* source,
                                     const render_style& style, const box<int, 2>& clip);
    virtual void update() = 0;
    virtual vector<int, 2> get_dimensions() const = 0;

    void fill_rect(unsigned int colour, boost::optional<box<int, 2>> box);
    // The colour tints both transforms and its opacity scales the alpha.
    void render_quad(const vertex_quad& vertices, unsigned int colour, const bitmap* source,
                     render_style style);
};

// Draws nothing; the target of default-constructed render contexts.
class null_render_target : public render_target {
public:
    using render_target::render_bitmap;
    using render_target::render_quad;
    using render_target::render_rect;

    void clear_buffers(buffer_bits::type) override {}
    void render_bitmap(const bitmap&, const box<float, 2>&, const box<float, 2>&,
                       const render_style&) override {}
    void render_rect(unsigned int, boost::optional<box<float, 2>>, const render_style&) override {}
    void render_reflection(box<int, 2>, int) override {}
    void render_quad(const vertex_quad&, const bitmap*, const render_style&) override {}
    void render_clipped_quad(const vertex_quad&, const bitmap*, const render_style&,
                             const box<int, 2>&) override {}
    void update() override {}
    vector<int, 2> get_dimensions() const override { return dimensions; }

    static null_render_target& instance();

    vector<int, 2> dimensions;
};

} // namespace corvane::brightloom
