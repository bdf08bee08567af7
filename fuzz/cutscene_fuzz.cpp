// Plays arbitrary bytes as a cutscene script, headless, for a few hundred steps: lines,
// bracketed texts running over lines, numbers in both bases, actors, bubbles and story
// boxes (which close by themselves under a clock that moves on at every look). Nothing may
// crash, hang or leave a sanitizer report; errors are only logged.
#include "brightloom/bitmap.h"
#include "game_media_setup.h"
#include "game/actors/cutscene_interaction.h"
#include "game/shell/display.h"
#include "game/shell/game_clock.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace corvane;

constexpr int max_steps = 300;
// Story boxes type and wait in time with their text: long ones only slow the run down.
constexpr std::size_t max_size = 2048;

void set_up() {
    fuzz::start_game_media("corvane_cutscene_fuzz");
    static std::uint32_t now = 0;
    tessera::game_clock::set_tick_source([] { return now += 10; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap target(160, 120);
    tessera::display::attach(target);
    {
        const std::string script(reinterpret_cast<const char*>(data), std::min(size, max_size));
        tessera::CutsceneInteraction cutscene(script, false);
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
