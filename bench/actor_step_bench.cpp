// One update step of 500 particles and 100 missiles flying through a room, against as many
// bare entities making one move each. The budget is 2 ms a step.
#include "game/actors/missile.h"
#include "game/actors/particle.h"
#include "game/actors/particle_types.h"
#include "game/shell/data_files.h"
#include "game/world/collision_index.h"
#include "game/world/entity.h"
#include "game/world/game.h"

#include "bench_room.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace corvane::tessera;

constexpr int columns = 64;
constexpr int rows = 24;
constexpr int particle_count = 500;
constexpr int missile_count = 100;

const char* const bench_particles = "particle chip:\n    frames 1000000\n    gravity 2\n    friction 1\n    bounce 4\n";
const char* const bench_missiles = "missile DART:\n    appearance none 0\n    damage 2\n    width 8\n    height 4\n"
                                   "    gravity\n";

// The missile table is read through the data files, from a folder made for the run.
void provide_missiles() {
    // Google Benchmark can call actor_step several times while it picks an iteration count, so the
    // flag adds the folder to data_files only on the first call.
    static bool done = false;
    if (done)
        return;
    const auto folder = std::filesystem::temp_directory_path() / "corvane_actor_step_bench";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the folder is added as an archive.
    std::ofstream(folder / "missiles.txt") << bench_missiles;
    data_files.add_dir_archive(folder.string());
    done = true;
}

// Walls around, a floor every six rows with gaps, water in the lowest band.
class room : public corvane::bench::bench_room {
public:
    // With 24 rows, floors fall on rows 5, 11 and 17 (row 23 is already wall), each open at
    // columns 3, 11, 19 and so on up to 59; rows 18 to 23 get flag 1.
    room()
        : bench_room(columns, rows, [](int col, int row, TileMap::cell& c) {
              const bool wall = col == 0 || col == columns - 1 || row == rows - 1;
              const bool floor = row % 6 == 5 && col % 8 != 3;
              c.bounds = wall || floor ? 15 : 0;
              c.flags = row >= rows - 6 ? 1 : 0;
          }) {}
};

// A start to return to every step, so every step does the same work.
struct start {
    int x, y, dx, dy;
};

// Spreads the objects over the room by index. For i = 1 at speed 12: x = 8 * (40 + 53) = 744, y =
// 8 * (20 + 29) = 392, dx = 1 - 3 + 12 = 10, dy = -1. Even indices get -speed, so i = 0 gives dx =
// -15. Divided by 8, x stays within 40 to 2007 and y within 20 to 723 of the 2048 by 768 room.
start start_of(int i, int speed) {
    return {8 * (40 + (i * 53) % (columns * 32 - 80)), 8 * (20 + (i * 29) % ((rows - 2) * 32)),
            (i % 7) - 3 + (i % 2 ? speed : -speed), (i % 5) - 2};
}

void actor_step(benchmark::State& state) {
    provide_missiles();
    const particle_types kinds(bench_particles);
    // Built before any object is added, so its level is current for them, and destroyed after both
    // vectors, when its destructor clears the game's objects.
    const room r;
    std::vector<ptr<particle>> particles;
    std::vector<ptr<Missile>> missiles;
    for (int i = 0; i < particle_count; ++i) {
        particles.emplace_back(new particle(kinds.get("chip"), 0, 0, 0, 0, nullptr));
        game::add_object(particles.back());
    }
    for (int i = 0; i < missile_count; ++i) {
        missiles.emplace_back(new Missile("DART", 0, 0, 0, 0, i % 3));
        game::add_object(missiles.back());
    }
    for (auto _ : state) {
        // The update step moves the objects with the collision index open; the positions
        // put back here are written directly, so the index is told.
        const collision_index::step step;
        for (int i = 0; i < particle_count; ++i) {
            particle& p = *particles[std::size_t(i)];
            const start s = start_of(i, 12);
            // Resetting age to i % 40 spreads ages over 0 to 39, and no particle ages across
            // iterations.
            p.x = s.x, p.y = s.y, p.dx = s.dx, p.dy = s.dy, p.age = i % 40;
            collision_index::box_changed(p);
            p.update();
        }
        for (int i = 0; i < missile_count; ++i) {
            Missile& m = *missiles[std::size_t(i)];
            const start s = start_of(i + particle_count, 6);
            // alive is restored along with the position, so each iteration starts every missile
            // from the same state.
            m.x = s.x, m.y = s.y, m.dx = s.dx, m.dy = s.dy, m.alive = true;
            collision_index::box_changed(m);
            m.update();
        }
    }
}
BENCHMARK(actor_step)->Unit(benchmark::kMicrosecond);

// One unit wide and high and drawing nothing, so its moves cost only the entity's own movement
// code.
class bare : public entity {
public:
    bare() : entity(0, 0, -1) {}
    void draw_subpixel(const game::view&, int, int) const override {}
    int get_width() const override { return 1; }
    int get_height() const override { return 1; }
};

// The reference: 600 entities, one for each particle and missile. Each is placed by start_of at
// speed 12 and makes one subpixel_move_dir call with its dx. DoNotOptimize keeps that call's
// result.
void bare_moves(benchmark::State& state) {
    const room r;
    std::vector<ptr<bare>> entities;
    for (int i = 0; i < particle_count + missile_count; ++i) {
        entities.emplace_back(new bare);
        game::add_object(entities.back());
    }
    for (auto _ : state) {
        const collision_index::step step;
        for (int i = 0; i < int(entities.size()); ++i) {
            bare& e = *entities[std::size_t(i)];
            const start s = start_of(i, 12);
            e.x = s.x, e.y = s.y;
            collision_index::box_changed(e);
            benchmark::DoNotOptimize(e.subpixel_move_dir(2, s.dx));
        }
    }
}
BENCHMARK(bare_moves)->Unit(benchmark::kMicrosecond);

class ratio_reporter : public median_reporter {
public:
    void print_ratios() const {
        // If either benchmark was filtered out of the run, nothing is printed.
        const auto ours = find("actor_step");
        const auto reference = find("bare_moves");
        if (!ours || !reference)
            return;
        // real_ns / 1e6 gives milliseconds, so 1.5e6 ns prints 1.500. The two ratios divide by the
        // bare run's real time and by its CPU time.
        std::printf("\nOne step of %d particles and %d missiles: %.3f ms (goal <= 2 ms); ratio to bare moves "
                    "(real, CPU): %.2f %.2f\n",
                    particle_count, missile_count, ours->real_ns / 1e6, ours->real_ns / reference->real_ns,
                    ours->cpu_ns / reference->cpu_ns);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the run with status 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
