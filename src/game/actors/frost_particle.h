#pragma once

#include "game/world/entity.h"

#include <cstdint>

namespace corvane::tessera {

// A spark of frost that slows down as it flies and fades out; a harmful one hurts the
// first object of another side that it touches. Speeds are in 1/256 pixel per step.
class frost_particle : public entity {
public:
    frost_particle(int px, int py, int vx, int vy, int life, bool harmful, int alignment);
    explicit frost_particle(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return 20; }
    int get_width() const override { return 8; }
    int get_height() const override { return 8; }
    bool is_collidable() const override { return false; }
    int get_alignment() const override { return alignment; }

    int opacity() const;

    std::int32_t vx = 0;
    std::int32_t vy = 0;
    std::int32_t life = 0;
    bool harmful = false;
    std::int32_t alignment = 0;

private:
    bool fly(int dir, std::int32_t speed);
    void hurt_first_touched();
};

// Shoots a particle of strength 1 to 8 (others are limited to that) in a direction and
// adds it to the game.
void fire_frost_particle(int px, int py, int direction, int strength, bool harmful, int alignment);

} // namespace corvane::tessera
