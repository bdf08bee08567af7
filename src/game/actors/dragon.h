#pragma once

#include "game/world/entity.h"

namespace corvane::tessera {

// A dragon waiting on the overland map; the figure mounts it with the fire action.
class dragon : public entity {
public:
    using entity::entity;

    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    int get_z() const override { return 1; }
    bool is_always_active() const override { return true; }
};

// Not added to the game; the caller adds it.
ptr<entity> create_dragon(int px, int py);

} // namespace corvane::tessera
