// Plays arbitrary bytes as a cutscene script, headless, for a few hundred steps: lines,
// bracketed texts running over lines, numbers in both bases, actors, bubbles and story
// boxes (which close by themselves under a clock that moves on at every look). Nothing may
// crash, hang or leave a sanitizer report; errors are only logged.
#include "brightloom/bitmap.h"
#include "game/actors/cutscene_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/game_clock.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

bool set_up() {
    add_fonts();
    static std::uint32_t now = 0;
    tessera::game_clock::set_tick_source([] { return now += 10; });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = set_up();
    (void)ready;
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
