#pragma once

#include "game/actors/missile_info.h"
#include "game/world/entity.h"

#include <string>

namespace corvane::tessera {

// A projectile of a kind from "missiles.txt": it flies, dies against the tile map, and
// hurts everything it touches that blocks missiles and fights on another side. Speeds are
// quarter pixels per step.
class Missile : public entity {
public:
    // dx and dy in pixels per step. An unknown kind throws std::runtime_error
    // "Illegal missile name: '<name>'". The caller adds the missile to the game.
    Missile(const std::string& name, int px, int py, int dx, int dy, int alignment);
    explicit Missile(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    bool is_restricted_to_underwater() const override { return info().has(missile_info::underwater); }
    int get_z() const override { return 20; }
    int get_width() const override;
    int get_height() const override;
    int get_corner_cutoff() const override { return 4; }
    int get_x_offset() const override;
    int get_y_offset() const override;
    bool is_collidable() const override { return false; }
    int get_alignment() const override { return alignment; }

    // Moves dx pixels across and, when that went the whole way, dy pixels down; whether
    // both went the whole way.
    bool init_move(int dx, int dy);
    void explode() { alive = false; }

    // The mirror and turn flags it is drawn with.
    int draw_flags() const;
    const missile_info& info() const;

    int dx = 0;
    int dy = 0;
    int type = 0;
    int alignment = 0;

private:
    // A rotating missile flying more up or down than across turns its box.
    bool turned() const;
    void apply_gravity();
    void move();
    void hit();
};

// Launches a missile from (x, y) after moving it start_dx, start_dy pixels; when the tile
// map blocks that way nothing is made and the result is false.
bool fire_missile(const std::string& name, int px, int py, int dx, int dy, int start_dx, int start_dy, int alignment);

} // namespace corvane::tessera
