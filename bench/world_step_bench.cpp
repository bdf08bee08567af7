// One update step of many walkers in a room with platforms and slopes: the pre-update, a
// walk, the fall test, two moves and the collider query per walker. The reference does
// the same number of box tests over a flat array; the budget is 2 ms a step for 500.
// Printed after the runs: the ratios to the budget and to the reference.
#include "median_reporter.h"
#include "walker_world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace corvane::tessera;
using corvane::bench::walker;

constexpr int columns = walker::columns;
constexpr int rows = walker::rows;

void world_step(benchmark::State& state) {
    const corvane::bench::walker_room r;
    const auto walkers = corvane::bench::spawn_walkers(int(state.range(0)));
    for (auto _ : state)
        corvane::bench::step_walkers(walkers);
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
