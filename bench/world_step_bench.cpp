// One update step of many walkers in a room with platforms and slopes: the pre-update, a
// walk, the fall test, two moves and the collider query per walker. The reference does
// the same number of box tests over a flat array; the budget is 2 ms a step for 500.
// Printed after the runs: the ratios to the budget and to the reference.
#include "game/world/collision_index.h"
#include "game/world/entity.h"
#include "game/world/game.h"

#include "bench_room.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

namespace {

using namespace corvane::tessera;

constexpr int columns = 256;
constexpr int rows = 64;

class walker : public entity {
public:
    walker(int px, int py, int dir) : entity(px, py, -1), dir_(dir) {}
    void draw_subpixel(const game::view&, int, int) const override {}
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
class room : public corvane::bench::bench_room {
public:
    room()
        : bench_room(columns, rows, [](int col, int row, TileMap::cell& c) {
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

std::vector<ptr<walker>> spawn(int count) {
    std::vector<ptr<walker>> walkers;
    for (int i = 0; i < count; ++i) {
        const int px = 16 + (i * 37) % (columns * 32 - 32);
        const int py = 8 * 32 * (i % (rows / 8)) + 7 * 32 - 16;
        ptr<walker> w(new walker(px, py, i % 2 ? 2 : 6));
        game::add_object(w);
        walkers.push_back(w);
    }
    return walkers;
}

void world_step(benchmark::State& state) {
    const room r;
    const auto walkers = spawn(int(state.range(0)));
    for (auto _ : state) {
        // The update step moves the objects with the collision index open.
        const collision_index::step step;
        for (const auto& w : walkers)
            w->step();
    }
    game::clear_objects();
}
BENCHMARK(world_step)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The box tests of the queries one step makes, over a flat array with nothing else.
void flat_box_tests(benchmark::State& state) {
    struct box {
        std::int32_t x0, y0, x1, y1;
    };
    const int count = int(state.range(0));
    std::vector<box> boxes;
    for (int i = 0; i < count; ++i) {
        const int x = 8 * (16 + (i * 37) % (columns * 32 - 32));
        const int y = 8 * (8 * 32 * (i % (rows / 8)));
        boxes.push_back({x, y, x + 128, y + 256});
    }
    // Queries a walker on level ground makes per step: two walk legs, the fall test, the
    // move and the colliders.
    constexpr int queries = 5;
    for (auto _ : state) {
        int found = 0;
        for (int q = 0; q < queries; ++q)
            for (const box& a : boxes)
                for (const box& b : boxes)
                    found += a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(flat_box_tests)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

constexpr double budget_ns = 2e6;

// In real and CPU time; on a busy machine the CPU time is the steadier measure.
class ratio_reporter : public median_reporter {
public:
    void print_ratios() const {
        std::printf("\nA step against the flat box tests (real time, CPU time); 500 against the budget\n");
        for (const char* count : {"100", "500", "2000"}) {
            const auto ours = find(std::string("world_step/") + count);
            const auto flat = find(std::string("flat_box_tests/") + count);
            if (ours && flat)
                std::printf("  %-5s %6.2f %6.2f\n", count, ours->real_ns / flat->real_ns, ours->cpu_ns / flat->cpu_ns);
        }
        if (const auto ours = find("world_step/500"))
            std::printf("  budget %5.2f %6.2f (goal <= 1)\n", ours->real_ns / budget_ns, ours->cpu_ns / budget_ns);
    }
};

} // namespace

int main(int argc, char** argv) {
    ratio_reporter reporter;
    return run_and_print_ratios(argc, argv, reporter);
}
