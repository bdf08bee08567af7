// Reads any bytes as an area file beside the content pack's own ("areas/fuzz.txt" of the
// overlay) and enters its first rooms in a new game, each by its first entry with a spawn
// cell, for the update steps of a game. A missing imported area raises file_not_found and a
// file of UTF-16 text with an unpaired surrogate the text decoder's utf8::invalid_utf16,
// both from the data files, as for any text file; beyond them only what a game lets out of
// entering a room and its update steps may escape (see fuzz::play). Anything else that
// escapes, crashes or trips a sanitizer is a fault.
// Run with FUZZ_WRITE_SEEDS=<folder> to write the pack's areas as seeds and stop.
#include "game/world/game_area.h"
#include "game/world/level.h"

#include "pack_game.h"

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace corvane;
using namespace corvane::tessera;

namespace {

// Rooms entered per input: each runs the steps of a game.
constexpr int rooms_per_input = 3;

std::unique_ptr<fuzz::pack_game> pack;

void write_seeds(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    for (const std::string& file : data_files.list_files("areas/"))
        std::ofstream(out / std::filesystem::path(file).filename(), std::ios::binary) << data_files.read(file);
}

// The first entry whose spawn cell the room has; 0 when it has none.
int first_entry(const Level& room) {
    for (int entry = 0; entry < 16; ++entry)
        if (room.doors[std::size_t(entry)].spawn_x >= 0)
            return entry;
    return 0;
}

void enter_and_run(const std::string& name) {
    const std::shared_ptr<Level> room = get_level(name);
    if (!room)
        return;
    game_session::reset_for_new_game();
    game::var("difficulty") = 1;
    // Past the last chapter, so a room's chapter scene does not play: the scenes are fuzzed
    // by a target of their own, and one played headless here would take a minute.
    game::var("chapter") = 8;
    game::hp = game::mhp = 100;
    game::mp = game::mmp = 40;
    game_session::save_name() = "fuzz";
    game::enter_level(name, first_entry(*room));
    fuzz::pack_game::run_steps();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pack = std::make_unique<fuzz::pack_game>("area_pack_fuzz");
    if (const char* seeds = std::getenv("FUZZ_WRITE_SEEDS")) {
        write_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pack->replace("areas/fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
    unload_areas();
    // Objects may refer to each other in cycles, which are never freed, by design.
    const __lsan::ScopedDisabler cycles_are_kept;
    std::shared_ptr<game_area> area;
    fuzz::play([&area] { area = get_area("fuzz"); });
    if (!area)
        return 0;
    int entered = 0;
    for (const auto& room : area->rooms) {
        if (entered++ == rooms_per_input)
            break;
        const std::string name = "fuzz/" + room.first;
        fuzz::play([&name] { enter_and_run(name); });
        fuzz::pack_game::end_game();
    }
    return 0;
}
