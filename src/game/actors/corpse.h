#pragma once

#include "game/world/entity.h"
#include "game/world/tile_sequence_id.h"

namespace corvane::tessera {

// A body thrown into a room: it slides to a stop on the ground, falls, slips down diagonal
// gaps and drifts upwards in water. Speeds are quarter pixels per step.
class Corpse : public entity {
public:
    Corpse(int px, int py, int dx, int dy, const TileSequenceId& appearance, int flag_id);
    explicit Corpse(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    // The appearance's tile size; 1 when the tile cannot be had.
    int get_width() const override;
    int get_height() const override;

    TileSequenceId appearance;
    int dx = 0;
    int dy = 0;

private:
    void fall();
};

} // namespace corvane::tessera
