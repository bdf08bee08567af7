/*
 * A room object whose geometry and movement answers are plain public fields a test sets, and which
 * records each draw and notification it receives so the test can read them back. place_box and
 * set_box_size convert between the collision box and the anchor held in x and y. When a box is to
 * be placed by its corner, set_box_size must run first.
 */
#pragma once

#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/world/entity.h"

#include <stdexcept>

namespace corvane::test {

// A room object whose size, offsets, cut-off and movement answers a test sets.
class test_entity : public tessera::entity {
public:
    test_entity(int px, int py, int flag = -1) : entity(px, py, flag) {}
    explicit test_entity(tessera::deserializer& d) : entity(d) {}

    // Throws before touching the counters, so a failed draw leaves draws and the last position as
    // they were.
    void draw_subpixel(const tessera::game::view&, int sx, int sy) const override {
        if (throws_on_draw)
            throw std::runtime_error("draw failed");
        last_draw_x = sx;
        last_draw_y = sy;
        ++draws;
    }

    int get_z() const override { return z; }
    int get_width() const override { return width; }
    int get_height() const override { return height; }
    int get_corner_cutoff() const override { return cutoff; }
    int get_x_offset() const override { return x_offset; }
    int get_y_offset() const override { return y_offset; }
    bool is_wall() const override { return wall; }
    bool can_leave_level() const override { return leaves_level; }
    bool ignores_obstacles() const override { return ghost; }
    bool is_restricted_to_underwater() const override { return underwater_only; }
    bool is_ceiling_crawler() const override { return ceiling_crawler; }
    void notify(int code, int choice) override {
        last_notify_code = code;
        last_notify_choice = choice;
    }

    // Places the collision box's top-left corner at (left, top) in 1/8 pixel.
    void place_box(int left, int top) {
        // Offsets are in pixels and positions in 1/8 pixel, hence the factor 8: with the default
        // offsets of 16, place_box(0, 0) sets x and y to 128.
        x = left + 8 * x_offset;
        y = top + 8 * y_offset;
    }

    // Width and height in pixels with the anchor at the top-left corner.
    void set_box_size(int w, int h) {
        width = w;
        height = h;
        x_offset = 0;
        y_offset = 0;
    }

    int z = 16;
    int width = 32;
    int height = 32;
    int cutoff = 0;
    int x_offset = 16;
    int y_offset = 16;
    bool wall = false;
    bool leaves_level = true;
    bool ghost = false;
    bool underwater_only = false;
    bool ceiling_crawler = false;
    bool throws_on_draw = false;
    // These are mutable because draw_subpixel is const and still has to record its calls.
    mutable int draws = 0;
    mutable int last_draw_x = 0;
    mutable int last_draw_y = 0;
    int last_notify_code = 0;
    int last_notify_choice = 0;
};

// Inline, so every translation unit that includes this header shares the one object.
inline const tessera::serializable_class<test_entity> test_entity_class("test_entity");

} // namespace corvane::test
