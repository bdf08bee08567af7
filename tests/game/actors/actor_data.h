#pragma once

#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/tile_map.h"

#include "game/world/tile_fixtures.h"
#include "support/dummy_video.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/actor_doubles.h"
#include "support/world_fixture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace corvane::test {

// The data files of the actor tests. The tables are read once per process, so every test
// sees these same files.
inline const char* const test_particles = R"(particle spark:
    appearance dots 0
    frames 30
    fade_frames 9
particle slow:
    appearance dots 0
    frames 100
    friction 4
particle ball:
    appearance dots 0
    frames 100
    bounce 4
    gravity 2
particle blood:
    appearance dots 0
    frames 10
particle gib:
    appearance dots 0
    frames 10
particle acid_gib:
    appearance dots 0
    frames 10
particle frozen_shard:
    appearance dots 0
    frames 10
particle white_gib:
    appearance dots 0
    frames 10
particle ash:
    appearance dots 0
    frames 10
particle black_gib:
    appearance dots 0
    frames 10
)";

inline const char* const test_missiles = R"(missile BOLT:
    appearance missile8x8 0
    damage 3
missile COLD:
    appearance missile8x8 1
    width 6
    height 4
    rotate
missile STONE:
    appearance missile8x8 2
    damage 2 physical
    gravity
missile BUBBLE:
    appearance missile8x8 3
    gravity
    float
)";

inline const char* const test_items = R"(item GOLD_COIN:
    appearance items16 0
    value 1
item POTION:
    appearance items16 1
    on use:
        log("note drink")
        return 1
item RING_A:
    appearance items16 2
    equip_pos RING
    on equip:
        log("note A on")
    on unequip:
        log("note A off")
item RING_B:
    equip_pos RING
    on unequip:
        log("note B off")
item RING_C:
    equip_pos RING
item MEDAL_1:
    equip_pos MEDALLION
    on equip:
        log("note M1 on")
    on unequip:
        log("note M1 off")
item MEDAL_2:
    equip_pos MEDALLION
    on equip:
        log("note M2 on")
item FIRE:
    equip_pos SPELL
item ICE:
    equip_pos SPELL
)";

// 32-pixel images for pixel tests: tile 0 opaque, tile 1 opaque in its left half, tile 2
// with only its top-left pixel at alpha 128, tile 3 all at alpha 127.
inline tools::tile_set_data shape_set() {
    constexpr std::uint32_t opaque = 0x00FF0000;
    constexpr std::uint32_t clear = 0xFF000000;
    tools::tile_set_data set = solid_set(32, {opaque, clear, clear, 0x80FF0000});
    for (std::size_t row = 0; row < 32; ++row)
        std::fill_n(set.images[1].begin() + std::ptrdiff_t(row * 32), 16, opaque);
    set.images[2][0] = 0x7FFF0000;
    return set;
}

// Writes the test data files and tile sets into a folder added to the data files, once
// per process, and starts SDL for the tile sets.
class actor_data {
public:
    actor_data() {
        static const std::unique_ptr<temp_folder> folder = make_folder();
        use_dummy_video();
        sdl = std::make_unique<tessera::sdl_system>();
    }

    std::unique_ptr<tessera::sdl_system> sdl;

private:
    static std::unique_ptr<temp_folder> make_folder() {
        auto folder = std::make_unique<temp_folder>();
        folder->put("particles.txt", test_particles);
        folder->put("missiles.txt", test_missiles);
        folder->put("items.txt", test_items);
        folder->put("tilesets/dots.tessera_tileset", tools::encode_tile_set(solid_set(4, {0xFF0000FF}), 1));
        folder->put("tilesets/missile8x8.tessera_tileset",
                    tools::encode_tile_set(solid_set(8, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}), 1));
        folder->put("tilesets/items16.tessera_tileset",
                    tools::encode_tile_set(solid_set(16, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}), 1));
        folder->put("tilesets/shape32.tessera_tileset", tools::encode_tile_set(shape_set(), 1));
        tessera::data_files.add_dir_archive(folder->folder());
        return folder;
    }
};

// A play state with the test data and an empty room of 32-pixel cells.
class actor_test : public world_test {
protected:
    recording_world recording;
    actor_data data;
};

// Whether a logged line ends with the text.
inline bool logged(const log_capture& log, const std::string& text) {
    const auto lines = log.texts();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    });
}

} // namespace corvane::test
