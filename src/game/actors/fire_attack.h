#pragma once

#include "game/world/entity.h"

#include <cstdint>

namespace corvane::tessera {

// A column of flame standing on the floor: it rises, peaks and sinks again, burns whatever
// it touches, and after 12 steps lights the next column one tile further along the floor,
// so the fire runs along the ground until a wall or a gap stops it.
class FireAttack : public entity {
public:
    FireAttack(int px, int py, int direction);
    explicit FireAttack(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return 19; }
    int get_width() const override { return 32; }
    int get_height() const override;
    int get_corner_cutoff() const override { return 16; }
    int get_y_offset() const override;
    bool is_collidable() const override { return false; }

    std::int32_t direction = 0;
    std::int32_t height = 1;
    std::int32_t growth = 1;
    std::int32_t age = 0;

private:
    // False once the column has sunk to nothing.
    bool grow();
    void burn_touched();
};

// Lights a column one tile from pixel (x, y) in the direction, added to the game. False,
// with the column dead by the end of the step, when a wall is nearer than a tile or no
// floor lies right under that point.
bool launch_fire_attack(int px, int py, int direction);

// Whether a fire column burns among the game's objects.
bool live_fire_attack_exists();

} // namespace corvane::tessera
