#pragma once

#include "game/world/entity.h"

namespace corvane::tessera {

// A boat lying on the overland map; the figure boards it by walking onto its cell.
class boat : public entity {
public:
    using entity::entity;

    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    int get_z() const override { return 0; }
    bool is_always_active() const override { return true; }
};

// Not added to the game; the caller adds it.
ptr<entity> create_boat(int px, int py);

} // namespace corvane::tessera
