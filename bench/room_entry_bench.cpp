// Entering a 200 x 100-cell room of a 512-tile set with about 100 scripted cells, from a
// version 1 .xz resource archive: cold (area, map and set never loaded before: a new area
// name each time, the tile caches emptied) and cached (the same room again), against
// reading the same three members raw. Goals: cold at most 20 ms, cached at most 2 ms.

#include "content_art.h"
#include "fixed_counts.h"
#include "game/shell/data_files.h"
#include "game/world/game.h"
#include "game/world/tile_cache.h"
#include "game_pack.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace corvane;

// A fresh area for every cold entry.
const int area_count = bench_once() ? 1 : 400;
constexpr int scripted_cells = 100;

tools::tile_map_data big_room() {
    tools::tile_map_data map = generated_big_map();
    for (int k = 0; k < scripted_cells; ++k)
        map.cells[std::size_t((k * 7919) % (200 * 100))].code = std::uint8_t(0x20 + k % 32);
    map.cells[std::size_t(50 * 200 + 100)].code = 0x10;
    return map;
}

std::string area_text() {
    std::string text;
    for (int code = 0x20; code < 0x40; ++code)
        text += "on map_code " + std::to_string(code) + ":\n    $spawned = $spawned + x + y + flag_id\n";
    text += "room big:\n    layer big primary\n    entry 0 left\n    music calm\n"
            "    on entry:\n        $entries = $entries + 1\n";
    return text;
}

std::vector<tools::res_member> room_members() {
    std::vector<tools::res_member> members = {
        {"tilesets/generated.tessera_tileset", tools::encode_tile_set(tools::generated_tile_set(512, 32, 20261213), 1),
         true},
        {"maps/big.tessera_map", tools::encode_tile_map(big_room()), true},
    };
    const std::string area = area_text();
    for (int i = 0; i <= area_count; ++i)
        members.push_back({"areas/a" + std::to_string(i) + ".txt", area, true});
    return members;
}

// The entry script's chapter check reads the settings file: kept out of the working folder.
const game_pack& pack() {
    static const game_pack p(room_members());
    static const std::string settings_folder = [] {
        namespace bfs = boost::filesystem;
        const bfs::path folder = bfs::temp_directory_path() / bfs::unique_path("corvane-settings-%%%%-%%%%");
        bfs::create_directories(folder);
        // The user folder's name is set before the clean-up is registered, so that it is
        // still there when the clean-up runs at exit.
        tessera::get_user_dir() = folder.native() + "/";
        std::atexit([] { bfs::remove_all(tessera::get_user_dir()); });
        return tessera::get_user_dir();
    }();
    return p;
}

// Leaves no objects behind between entries, as the update step's dead-object stage would.
void tidy() {
    tessera::game::clear_objects();
}

void enter_cold(benchmark::State& state) {
    pack();
    // Shared by the repetitions: an area entered once is cached, with its map pointing
    // into the tile caches emptied since.
    static int next = 1;
    for (auto _ : state) {
        if (next > area_count) {
            state.SkipWithError("out of fresh areas");
            break;
        }
        tessera::game::enter_level("a" + std::to_string(next++) + "/big", 0);
        state.PauseTiming();
        tidy();
        tessera::unload_tile_sets();
        state.ResumeTiming();
    }
}

void enter_cached(benchmark::State& state) {
    pack();
    tessera::game::enter_level("a0/big", 0);
    for (auto _ : state) {
        tessera::game::enter_level("a0/big", 0);
        state.PauseTiming();
        tidy();
        state.ResumeTiming();
    }
}

void read_members(benchmark::State& state) {
    pack();
    std::string set, map, area;
    for (auto _ : state) {
        tessera::data_files.read("tilesets/generated.tessera_tileset", set);
        tessera::data_files.read("maps/big.tessera_map", map);
        tessera::data_files.read_text("areas/a0.txt", area);
        benchmark::DoNotOptimize(set.data());
        benchmark::DoNotOptimize(map.data());
        benchmark::DoNotOptimize(area.data());
    }
}

} // namespace

BENCHMARK(read_members)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(fixed_iterations(60))
    ->Repetitions(fixed_repetitions(5));
BENCHMARK(enter_cold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(fixed_iterations(60))
    ->Repetitions(fixed_repetitions(5));
BENCHMARK(enter_cached)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(fixed_iterations(500))
    ->Repetitions(fixed_repetitions(5));

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    median_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reference = reporter.find("read_members/iterations:60/repeats:5");
    const auto cold = reporter.find("enter_cold/iterations:60/repeats:5");
    const auto cached = reporter.find("enter_cached/iterations:500/repeats:5");
    if (reference && cold && cached) {
        std::printf("cold entry / 20 ms budget: %.2f\n", cold->cpu_ns / 20e6);
        std::printf("cached entry / 2 ms budget: %.2f\n", cached->cpu_ns / 2e6);
        std::printf("cold entry / raw member reads: %.2f\n", cold->cpu_ns / reference->cpu_ns);
        std::printf("cached entry / raw member reads: %.2f\n", cached->cpu_ns / reference->cpu_ns);
    }
    benchmark::Shutdown();
    return 0;
}
