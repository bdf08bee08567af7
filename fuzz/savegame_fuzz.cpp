// Reads any bytes as a save file through the game's loading core, over a tiny fixed pack
// (an item table, one tile set, one map and one room). A load either makes a running game,
// which then writes itself again, or fails with a logged error and no game; anything that
// escapes, crashes or trips a sanitizer is a fault.
// Run with FUZZ_WRITE_SEEDS=<folder> to write a seed corpus of saves and old streams and stop.
#include "game/actors/cloud.h"
#include "game/actors/corpse.h"
#include "game/script/save_stream_format.h"
#include "game/script/serializer.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_session.h"
#include "game/world/game_state.h"
#include "game/world/inventory.h"
#include "game/world/mini_map_data.h"
#include "game/world/save_game_file.h"
#include "game/world/speech_bubble.h"
#include "game/world/tile_sequence_id.h"
#include "support/actor_doubles.h"
#include "support/test_entity.h"
#include "tile_file_writer.h"

#include "game_media_setup.h"

#include <boost/make_shared.hpp>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace corvane;
using namespace corvane::tessera;

namespace {

const std::string folder_name = "savegame_fuzz_" + std::to_string(::getpid());
std::filesystem::path root;

void put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void make_pack() {
    tools::tile_set_data set;
    set.width = 8;
    set.height = 8;
    set.images.emplace_back(64, 0x00FF0000u);
    set.tiles.push_back({0, {1}, 0});
    put(root / "tilesets/meadow.tessera_tileset", tools::encode_tile_set(set, 1));
    tools::tile_map_data map;
    map.tile_set = "meadow";
    map.width = 8;
    map.height = 6;
    map.cells.assign(48, tools::map_cell{});
    map.cells[9].code = 0x10;
    put(root / "maps/hall.tessera_map", tools::encode_tile_map(map));
    put(root / "areas/a.txt", "room r:\n    layer hall primary\n");
    put(root / "items.txt", "item GEM:\n    value 3\n");
}

// A save stream marked with a version; the writer shapes its fields to that version.
std::string stream_of_version(int version, const std::function<void(serializer&)>& write) {
    std::string out;
    {
        serializer s(out, "savegame");
        write(s);
    }
    const std::size_t at = save_stream_format::tag.size();
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char(std::uint32_t(version) >> (24 - 8 * i) & 0xFF);
    return out;
}

// The fields an old version holds, of a game of two objects, then an empty snapshot.
std::string old_stream(int version) {
    return stream_of_version(version, [version](serializer& s) {
        const ptr<entity> player(new corvane::test::test_entity(40, 40));
        s.write_unsigned(2);
        s << player << ptr<entity>(new cloud(40, 40, 1));
        s << 3 << 0 << 0 << Inventory() << std::string("a/r");
        s.write_unsigned(0);
        s.write_unsigned(0);
        for (int door = 0; door < 16; ++door)
            s << 0;
        s << 10 << 10 << 5 << 5;
        if (version >= 8)
            s << player;
        if (version >= 13)
            s.write_unsigned(0);
        if (version >= 17)
            s << std::string("old") << 4;
        if (version >= 18)
            s << std::string("area");
        if (version >= 19)
            s << mini_map_data();
        s << std::string();
    });
}

std::string framed(const std::string& stream) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += char(stream.size() >> (8 * i) & 0xFF);
    return out + stream;
}

// A game in room "a/r" with a corpse, a cloud, a bubble, flags and variables, saved as
// the game saves it; and streams of older versions.
void write_seeds(const std::string& out) {
    game_session::save_name() = "seed";
    game::enter_level("a/r", 0);
    game::hp = game::mhp = 30;
    const ptr<entity> corpse(new Corpse(20, 20, 1, 0, TileSequenceId("meadow", 0, 0), 2));
    game::add_object(corpse);
    game::add_object(ptr<entity>(new cloud(40, 40, 1)));
    game::speech_bubbles.push_back(boost::make_shared<speech_bubble>(game::get_player(), 0, 0, "Hi", 0xffffff,
                                                                     false, corpse, 1,
                                                                     std::vector<std::string>{"yes", "no"}));
    game::var("gold") = 5;
    game::set_level_flag(2, true);
    take_state_snapshot();
    std::filesystem::create_directories(out);
    std::filesystem::copy_file(save_file_path("seed"), std::filesystem::path(out) / "current");
    game::speech_bubbles.clear();
    for (const int version : {7, 12, 16, 17, 18, 19})
        put(std::filesystem::path(out) / ("version" + std::to_string(version)), framed(old_stream(version)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_game_media(folder_name);
    root = std::filesystem::temp_directory_path() / folder_name;
    make_pack();
    get_user_dir() = (root / "saves").string();
    std::filesystem::create_directories(get_user_dir());
    std::atexit([] { std::filesystem::remove_all(root); });
    static const corvane::test::recording_world recording;
    if (const char* seeds = std::getenv("FUZZ_WRITE_SEEDS")) {
        write_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    put(save_file_path("fuzz"), std::string(reinterpret_cast<const char*>(data), size));
    // Loaded objects may refer to each other in cycles, which are never freed, by design.
    const __lsan::ScopedDisabler cycles_are_kept;
    if (try_load_saved_game("fuzz")) {
        if (!game::is_running())
            std::abort();
        std::string again;
        serializer s(again, "savegame");
        write_game_state(s);
    } else if (game::is_running()) {
        std::abort();
    }
    game::end();
    game::speech_bubbles.clear();
    return 0;
}
