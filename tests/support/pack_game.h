#pragma once

#include "game/shell/data_files.h"
#include "game/shell/game_clock.h"
#include "game/shell/sdl_system.h"
#include "game/shell/singleton_helper.h"
#include "game/world/game.h"
#include "game/world/game_script.h"
#include "game/world/game_session.h"
#include "support/dummy_video.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace corvane::test {

// The built game's pack and a user folder for its saves, with the media library on its
// dummy drivers and no window, sound or input opened: enough to start, save and load the
// real game in a plain process. The media library starts and the pack opens once per
// process and stay up to its end: rooms and tile sets, kept for the run, would not outlive
// a restart, and the library's shut-down at exit would come after the caches have gone.
// The clock the screens read moves one step each time it is read, so the scenes a new game
// plays run their steps at once instead of for as long as a player would watch them.
class pack_game {
public:
    pack_game(const std::string& game_folder, const std::string& user_folder) {
        use_dummy_video();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static std::uint32_t now = 0;
        tessera::game_clock::set_tick_source([] { return now += 20; });
        static const tessera::sdl_system* const sdl = new tessera::sdl_system;
        (void)sdl;
        static const bool pack = (tessera::open_data_files(game_folder), true);
        (void)pack;
        tessera::get_user_dir() = user_folder;
    }

    // A new game as the title menu starts it on "Normal" and the chapter at that place of
    // its menu (0 "Chapter I"), saved under the name; false when it did not get going.
    static bool begin(const std::string& save_name, int chapter = 0) {
        tessera::game_session::save_name() = save_name;
        tessera::game_session::begin_new_game(1, chapter,
                                              tessera::singleton_helper<tessera::game_script>::get()->script());
        return tessera::game::is_running();
    }
};

} // namespace corvane::test
