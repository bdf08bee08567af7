#pragma once

#include "game/world/entity.h"

namespace corvane::tessera {

// An air bubble: rises a pixel per step and bursts when blocked or out of the water.
class Bubble : public entity {
public:
    Bubble(int px, int py) : entity(px, py, -1) {}
    explicit Bubble(deserializer& d) : entity(d) {}

    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return 24; }
    int get_width() const override { return 8; }
    int get_height() const override { return 8; }
};

} // namespace corvane::tessera
