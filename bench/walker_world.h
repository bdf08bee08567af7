#pragma once

// Walkers in a room with platforms and slopes: each step makes the pre-update, a walk, the
// fall test, two moves and the collider query per walker. The world's step benchmark and
// the game's update benchmark both measure against it.
#include "game/world/collision_index.h"
#include "game/world/entity.h"
#include "game/world/game.h"

#include "bench_room.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace corvane::bench {

class walker : public tessera::entity {
public:
    static constexpr int columns = 256;
    static constexpr int rows = 64;

    walker(int px, int py, int dir) : entity(px, py, -1), dir_(dir) {}
    void draw_subpixel(const tessera::game::view&, int, int) const override {}
    int get_width() const override { return 16; }
    int get_height() const override { return 32; }
    int get_corner_cutoff() const override { return 4; }

    void step() {
        preupdate();
        if (subpixel_walk(dir_, 12) == 0)
            dir_ ^= 4;
        if (check_can_fall(true))
            subpixel_move_dir(4, 24);
        subpixel_move_dir(dir_, 4);
        benchmark::DoNotOptimize(get_colliders());
    }

private:
    int dir_;
};

// Floors every eight rows, a platform and a slope pair every sixteen columns.
class walker_room : public bench_room {
public:
    walker_room()
        : bench_room(walker::columns, walker::rows, [](int col, int row, tessera::TileMap::cell& c) {
              if (row % 8 != 7)
                  return;
              c.bounds = 15;
              if (col % 16 == 5)
                  c.bounds = 16;
              else if (col % 16 == 9)
                  c.bounds = 32;
              else if (col % 16 == 12)
                  c.bounds = 1;
          }) {}
};

// The walkers, spread along the floors and added to the game.
inline std::vector<tessera::ptr<walker>> spawn_walkers(int count) {
    std::vector<tessera::ptr<walker>> walkers;
    for (int i = 0; i < count; ++i) {
        const int px = 16 + (i * 37) % (walker::columns * 32 - 32);
        const int py = 8 * 32 * (i % (walker::rows / 8)) + 7 * 32 - 16;
        tessera::ptr<walker> w(new walker(px, py, i % 2 ? 2 : 6));
        tessera::game::add_object(w);
        walkers.push_back(w);
    }
    return walkers;
}

// Steps the walkers as the update step moves objects: with the collision index open.
inline void step_walkers(const std::vector<tessera::ptr<walker>>& walkers) {
    const tessera::collision_index::step step;
    for (const auto& w : walkers)
        w->step();
}

} // namespace corvane::bench
