#pragma once

#include "game/world/entity.h"

#include <cstdint>

namespace corvane::tessera {

// A cloud of gas hanging in place, 64 pixels high and wider with its size, that hurts
// what stands in it every 8 steps for a while and then goes.
class cloud : public entity {
public:
    cloud(int px, int py, int size);
    explicit cloud(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return 32; }
    int get_width() const override;
    int get_height() const override { return 64; }
    bool is_collidable() const override { return false; }

    std::int32_t age = 0;
    std::int32_t size = 0;

private:
    bool holds(const entity& other) const;
};

// A cloud at pixel (x, y), added to the game.
void create_cloud(int px, int py, int size);

} // namespace corvane::tessera
