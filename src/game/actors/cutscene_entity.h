#pragma once

#include "game/world/entity.h"
#include "game/world/tile_sequence_id.h"

namespace corvane::tessera {

// An actor of a cutscene: a tile drawn at its position, moving a fixed number of pixels
// and advancing its animation every step. Cutscene commands find actors by their number;
// several actors may share one. Actors live only during a cutscene and are never saved.
class Entity : public entity {
public:
    Entity(int px, int py, const TileSequenceId& appearance, int actor_number);

    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return z; }
    int get_x_offset() const override { return 0; }
    int get_y_offset() const override { return 0; }
    bool is_always_active() const override { return true; }

    // Moves by whole pixels from the pixel position.
    void move_by(int px, int py);

    int hot_x = 0;
    int hot_y = 0;
    int actor_number = 0;
    TileSequenceId appearance;
    int dx = 0;
    int dy = 0;
    int frame = 0;
    int z = 16;
};

} // namespace corvane::tessera
