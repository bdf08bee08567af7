// Plays arbitrary bytes as a cutscene script, headless, for a few hundred steps: lines,
// bracketed texts running over lines, numbers in both bases, actors, bubbles and story
// boxes (which close by themselves under a clock that moves on at every look). Nothing may
// crash, hang or leave a sanitizer report; errors are only logged.
#include "brightloom/bitmap.h"
#include "game/actors/cutscene_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/sdl_system.h"
#include "game/shell/game_clock.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using namespace corvane;

constexpr int max_steps = 300;
// Story boxes type and wait in time with their text: long ones only slow the run down.
constexpr std::size_t max_size = 2048;

// The game's outline font under "fonts/", as the pack holds it.
void add_fonts() {
    const boost::filesystem::path root = boost::filesystem::temp_directory_path() / "corvane_cutscene_fuzz";
    boost::filesystem::create_directories(root);
    const boost::filesystem::path link = root / "fonts";
    boost::system::error_code ignored;
    boost::filesystem::create_directory_symlink("/usr/share/fonts/truetype/ttf-bitstream-vera", link, ignored);
    tessera::data_files.add_dir_archive(root.string());
}

void set_up() {
    // The font cache hands its fonts back before the media library stops, so one runs,
    // with drivers that need no display or sound card. It is never stopped: the caches it
    // would empty are gone by the time static objects are destroyed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static const tessera::sdl_system* const sdl = new tessera::sdl_system;
    (void)sdl;
    add_fonts();
    static std::uint32_t now = 0;
    tessera::game_clock::set_tick_source([] { return now += 10; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Broken lines are logged; keep the log's standard-error copy quiet.
    std::cerr.setstate(std::ios::badbit);
    set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap target(160, 120);
    tessera::display::attach(target);
    {
        tessera::CutsceneInteraction cutscene(std::string(reinterpret_cast<const char*>(data), std::min(size, max_size)), false);
        for (int i = 0; i < max_steps && !cutscene.finished; ++i) {
            cutscene.run_step();
            if (i % 50 == 0)
                cutscene.draw(128);
        }
        cutscene.draw(0);
    }
    tessera::game::speech_bubbles.clear();
    tessera::game::set_view(0, 0);
    tessera::display::detach();
    return 0;
}
