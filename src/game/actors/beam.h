#pragma once

#include "game/world/entity.h"

#include <cstdint>

namespace corvane::tessera {

// A straight ray of light or fire that grows from its position in one of the four main
// directions until something solid stops it, burns everything in it, and vanishes after a
// fixed time. A light beam pointing down at the floor throws sparks.
class Beam : public entity {
public:
    enum { light = 0, fire = 1 };

    Beam(int px, int py, int kind, int direction);
    explicit Beam(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return 21; }
    int get_width() const override;
    int get_height() const override;
    int get_x_offset() const override;
    int get_y_offset() const override;
    bool is_collidable() const override { return false; }

    std::int32_t kind = light;
    std::int32_t direction = 0;
    std::int32_t age = 0;
    std::int32_t length = 16;
    bool vertical = false;

private:
    void throw_spark() const;
    void burn_touched();
};

// A beam at pixel (x, y) growing in direction 0, 2, 4 or 6, added to the game.
void launch_beam(int px, int py, int kind, int direction);
void launch_light_beam(int px, int py, int direction);
void launch_fire_beam(int px, int py, int direction);

} // namespace corvane::tessera
