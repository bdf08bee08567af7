#pragma once

#include "game/world/entity.h"

#include <cstdint>

namespace corvane::tessera {

class TileMap;

// The heroine's figure on a top-down overland map. It moves from tile centre to tile
// centre in the four main directions: on foot, in a boat over water, or riding a dragon
// that flies over everything but the highest mountains; it leaves through transfer
// points and runs the room's step script on each tile it reaches on the ground.
class overland_player : public entity {
public:
    enum mode_id : std::int32_t { on_foot, in_boat, riding, mounting, dismounting };

    overland_player(int px, int py, int direction, bool on_dragon);
    explicit overland_player(deserializer& d);

    void save(serializer& s) const override;
    value call_method(qstring name, const value_vector& args) override;
    void set_attribute(qstring name, value v) override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    bool is_always_active() const override { return true; }

    bool at_tile_centre() const;

    std::int32_t direction = 0;
    std::int32_t mode = on_foot;
    std::int32_t timer = 0;

private:
    int step_size() const;
    void change_mount();
    void walk_on(int step);
    void arrive();
    void choose_move();
    void try_move(const TileMap& map, int tx, int ty);
    void take_action();
    bool passable(const TileMap& map, int tx, int ty, bool water_allowed) const;
    void go_ashore();
    void leave_here(ptr<entity> thing, const char* x_name, const char* y_name);
    int pixel_x() const;
    int pixel_y() const;
};

// Not added to the game; the caller adds it. Clears the player's timed effects.
ptr<entity> create_overland_player(int px, int py, int direction, bool on_dragon);

} // namespace corvane::tessera
