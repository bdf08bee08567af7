// Cold loads of a generated 512-image 32 x 32 tile set and a 200 x 100 four-layer map from a
// version 1 .xz resource archive, caches emptied every iteration, against reading the same
// two members from the archive. Goal: the load at most 20 ms.

#include "content_art.h"
#include "game/shell/data_files.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"
#include "game_pack.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace corvane;

tools::tile_map_data big_map() {
    tools::tile_map_data map = generated_big_map();
    for (std::size_t i = 0; i < map.cells.size(); ++i)
        map.cells[i].code = std::uint8_t(i % 40);
    return map;
}

const game_pack& pack() {
    static const game_pack p({
        {"tilesets/generated.tessera_tileset", tools::encode_tile_set(tools::generated_tile_set(512, 32, 20261213), 1),
         true},
        {"maps/big.tessera_map", tools::encode_tile_map(big_map()), true},
    });
    return p;
}

void load_tiles(benchmark::State& state) {
    pack();
    for (auto _ : state) {
        const auto map = tessera::get_tile_map("big");
        benchmark::DoNotOptimize(map->tile_set);
        tessera::unload_tile_sets();
    }
}

void read_members(benchmark::State& state) {
    pack();
    std::string set, map;
    for (auto _ : state) {
        tessera::data_files.read("tilesets/generated.tessera_tileset", set);
        tessera::data_files.read("maps/big.tessera_map", map);
        benchmark::DoNotOptimize(set.data());
        benchmark::DoNotOptimize(map.data());
    }
}

} // namespace

BENCHMARK(read_members)->Unit(benchmark::kMillisecond);
BENCHMARK(load_tiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
