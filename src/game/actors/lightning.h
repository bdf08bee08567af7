#pragma once

#include "game/world/entity.h"

#include <cstdint>
#include <set>

namespace corvane::tessera {

// A bolt that races along a direction, its box reaching from the head back towards where
// it started, at most its length; it hurts each object in it once and shrinks by a unit
// each time a wall stops it, until nothing is left. Length is in 16-pixel units.
class lightning : public entity {
public:
    struct by_address {
        bool operator()(const ptr<entity>& a, const ptr<entity>& b) const { return a.get() < b.get(); }
    };

    lightning(int px, int py, int direction, int length, int alignment);
    explicit lightning(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_width() const override;
    int get_height() const override;
    int get_x_offset() const override;
    int get_y_offset() const override;
    bool is_collidable() const override { return false; }
    int get_alignment() const override { return alignment; }

    std::int32_t direction = 0;
    std::int32_t length = 0;
    std::int32_t alignment = 0;
    std::int32_t origin = 0;
    std::set<ptr<entity>, by_address> hit;
    std::int32_t age = 0;
    bool blocked = false;

private:
    bool horizontal() const { return direction == 2 || direction == 6; }
    bool vertical() const { return direction == 0 || direction == 4; }
    int reach(std::int32_t position) const;
    void hurt_touched();
    void draw_pieces(const game::view& v, int sx, int sy) const;
};

// A bolt from pixel (x, y), added to the game.
void launch_lightning(int px, int py, int direction, int length, int alignment);

} // namespace corvane::tessera
