#pragma once

// The whole game over the content pack as the build makes it (CORVANE_CONTENT_PACK): a game
// folder of its own in the temporary folder, whose "res/res00" is the pack and whose
// "user" folder takes the saves, opened as the game opens its data files; the media
// library on SDL's dummy drivers; games that run a fixed number of update steps. Broken
// data is logged; the log's standard-error copy is kept quiet. The clock the interactions
// read moves one step each time it is read, so a scene or window a room's script opens
// runs its steps at once instead of for as long as a player would watch it; and scenes and
// windows are soon ended as a player ends them, with Escape.
#include "game/actors/item_data.h"
#include "game/actors/missile_data.h"
#include "game/actors/monster_desc.h"
#include "game/actors/particle_types.h"
#include "game/shell/data_files.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/sdl_system.h"
#include "game/shell/singleton_helper.h"
#include "game/shell/sound_hooks.h"
#include "game/sound/music.h"
#include "game/sound/sound_state.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/game_script.h"
#include "game/world/game_session.h"
#include "game/world/mini_map_data.h"
#include "game/world/mini_map_pictures.h"
#include "game/world/tile_cache.h"
#include "res_archive_writer.h"
#include "util/exception.h"

#include <SDL.h>
#include <utf8.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace corvane::fuzz {

// Update steps a loaded game or an entered room runs.
inline constexpr int game_steps = 50;

// A player who lets the screens of a new game or a stretch of play run for a while (the
// interaction loop calls the sound hook before each of their updates), enough for a
// scene's first pictures and bubbles, then presses and lets go of Escape at every other
// update, skipping the rest of each scene and closing each window: a game's scenes run
// hundreds of steps, and damaged ones may wait for billions.
class impatient_player : public tessera::sound_control {
public:
    void pause() override {}
    void unpause() override {}
    void configure() override {}
    void update() override {
        if (++updates_ <= patience)
            return;
        SDL_Event escape{};
        escape.type = updates_ % 2 != 0 ? SDL_KEYDOWN : SDL_KEYUP;
        escape.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&escape);
    }
    // Patient again, with no key of what went before still pressed or queued.
    void start_over() {
        updates_ = 0;
        SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
        tessera::Input::reset();
    }

private:
    static constexpr int patience = 60;
    int updates_ = 0;
};

class pack_game {
public:
    explicit pack_game(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::cerr.setstate(std::ios::badbit);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Never stopped: the caches it would empty are gone when static objects are destroyed.
        static const tessera::sdl_system* const sdl = new tessera::sdl_system;
        (void)sdl;
        static std::uint32_t now = 0;
        tessera::game_clock::set_tick_source([] { return now += 20; });
        tessera::set_sound_control(&player());
        std::filesystem::create_directories(folder_ / "res");
        std::filesystem::create_directories(user_folder());
        std::filesystem::create_symlink(CORVANE_CONTENT_PACK, folder_ / "res/res00");
        tessera::get_user_dir() = user_folder().string();
        open_data_files();
        static std::filesystem::path removed;
        removed = folder_;
        std::atexit([] { std::filesystem::remove_all(removed); });
    }

    // The game folder, ending in '/' as the game names it.
    std::string folder() const { return folder_.string() + "/"; }
    std::filesystem::path user_folder() const { return folder_ / "user"; }
    std::filesystem::path overlay_file() const { return folder_ / "res/res00p"; }

    // The data files as the game opens them at start: the overlay, then the pack.
    void open_data_files() const {
        tessera::data_files.clear();
        tessera::open_data_files(folder());
    }

    // Writes the overlay of one member with the archive writer and opens the data files
    // again, so that member reads as the bytes given.
    void replace(const std::string& member, const std::string& bytes) const {
        const tools::res_written overlay = tools::write_res_archive({{member, bytes}}, {});
        std::ofstream(overlay_file(), std::ios::binary | std::ios::trunc) << overlay.bytes;
        open_data_files();
    }

    // A new game as the title menu starts one, at "Normal", chapter I, with "game.txt"
    // read now; the save name "fuzz".
    static void start_new_game() {
        player().start_over();
        tessera::game::mini_maps = tessera::mini_map_data();
        tessera::game_session::save_name() = "fuzz";
        tessera::game_session::set_auto_save_disabled(false);
        const tessera::game_script script;
        tessera::game_session::begin_new_game(1, 0, script.script());
        player().start_over();
    }

    // Runs update steps while the game runs.
    static void run_steps(int steps = game_steps) {
        for (int i = 0; i < steps && tessera::game::is_running(); ++i)
            tessera::game::update();
    }

    // Ends the game and lets go of its room, so the next input starts from nothing.
    static void end_game() {
        player().start_over();
        tessera::game_session::abandon();
        tessera::game::set_level(nullptr);
        tessera::music::stop();
    }

private:
    static impatient_player& player() {
        static impatient_player one;
        return one;
    }

    std::filesystem::path folder_;
};

// Runs part of a game. What passes out of entering a room, starting a game and the update
// step to their caller, and here ends the game: the standard runtime errors that content
// faults raise where the data is used (a script that fails at run time raises
// scripting_error, one that names an item "items.txt" lacks "Illegal item name: '...'");
// and a data file that cannot be read (a monster kind without its file, a table or
// "game.txt" of UTF-16 text with an unpaired surrogate) raises the data files'
// file_not_found or the text decoder's utf8::invalid_utf16 to the first user of the file.
template <typename Play> void play(Play run) {
    try {
        run();
    } catch (const std::runtime_error&) {
    } catch (const file_not_found&) {
    } catch (const utf8::invalid_utf16&) {
    }
}

// Forgets what the game read of a member of the data files, so the next game reads it
// again; rooms, maps and the data tables that name tiles go with a tile set. Reading a
// member of the pack costs a decompression, so what other members made stays.
inline void forget_member(const std::string& member) {
    const auto under = [&member](const char* folder) { return member.rfind(folder, 0) == 0; };
    const bool tiles = under("tilesets/");
    if (tiles || under("maps/") || under("areas/"))
        tessera::unload_areas();
    if (tiles || under("maps/"))
        tessera::unload_tile_sets();
    if (tiles || under("monsters/") || member == "items.txt" || member == "missiles.txt" ||
        member == "particles.txt") {
        tessera::unload_monster_descs();
        tessera::singleton_helper<tessera::item_data>::reset();
        tessera::singleton_helper<tessera::missile_data>::reset();
        tessera::singleton_helper<tessera::particle_types>::reset();
    }
    if (under("minimaps/"))
        tessera::unload_mini_map_pictures();
    if (under("sounds/") || under("music/")) {
        tessera::sound_cache.clear();
        tessera::song_cache.clear();
    }
    if (under("fonts/"))
        tessera::clear_font_cache();
}

} // namespace corvane::fuzz
