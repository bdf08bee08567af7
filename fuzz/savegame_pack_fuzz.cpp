// Reads any bytes as a save file of a game over the content pack, through the game's own
// loader. A load either makes a running game, which then runs its update steps and saves
// itself into the user folder, or fails with a logged error and no game. Anything that
// escapes, crashes or trips a sanitizer is a fault.
// Run with FUZZ_WRITE_SEEDS=<folder> to write saves of real games and stop: a new game, and
// the game after entering each room of the pack by each of its entries.
#include "game/world/game_state.h"
#include "game/world/level.h"
#include "game/world/save_game_file.h"

#include "fuzz_support.h"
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

constexpr int seed_steps = 20;

std::unique_ptr<fuzz::pack_game> pack;

// Saves the running game and keeps its file as a seed.
void keep_save(const std::filesystem::path& out, const std::string& seed) {
    if (!game::is_running())
        return;
    game::auto_save();
    std::filesystem::copy_file(save_file_path("fuzz"), out / seed, std::filesystem::copy_options::overwrite_existing);
}

// Every room of every area of the pack, each entered by each entry that has a spawn cell.
void write_room_seeds(const std::filesystem::path& out) {
    for (const std::string& file : data_files.list_files("areas/")) {
        const std::string area = std::filesystem::path(file).stem().string();
        for (const auto& [room, range] : get_area(area)->rooms) {
            const std::string name = area + "/" + room;
            const std::shared_ptr<Level> level = get_level(name);
            for (int entry = 0; level && entry < 16; ++entry) {
                if (level->doors[std::size_t(entry)].spawn_x < 0)
                    continue;
                fuzz::pack_game::start_new_game();
                game::enter_level(name, entry);
                fuzz::pack_game::run_steps(seed_steps);
                keep_save(out, area + "_" + room + "_" + std::to_string(entry));
                fuzz::pack_game::end_game();
            }
        }
    }
}

void write_seeds(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    fuzz::pack_game::start_new_game();
    fuzz::pack_game::run_steps(seed_steps);
    keep_save(out, "new_game");
    // A dead player's game is saved as it was at the last snapshot.
    game::var("gold") = 7;
    game::hp = 0;
    keep_save(out, "dead");
    fuzz::pack_game::end_game();
    write_room_seeds(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pack = std::make_unique<fuzz::pack_game>("savegame_pack_fuzz");
    if (const char* seeds = std::getenv("FUZZ_WRITE_SEEDS")) {
        // Loaded objects may refer to each other in cycles, which are never freed, by design.
        const __lsan::ScopedDisabler cycles_are_kept;
        write_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(save_file_path("fuzz"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::filesystem::remove(backup_path(save_file_path("fuzz")));
    const __lsan::ScopedDisabler cycles_are_kept;
    if (try_load_saved_game("fuzz")) {
        fuzz::expect(game::is_running());
        fuzz::play([] {
            fuzz::pack_game::run_steps();
            if (game::is_running())
                game::auto_save();
        });
    } else {
        fuzz::expect(!game::is_running());
    }
    fuzz::pack_game::end_game();
    return 0;
}
