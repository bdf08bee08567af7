// The sounds of the built content pack: the effect and song the game names decode and
// sound.

#include "audio/loader.h"
#include "audio/source.h"
#include "util/fs/res_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// How many of the first count samples of the file are not silent.
std::size_t sounding(const std::string& name, const char* kind, std::size_t count) {
    fs::res_archive pack(std::string(CORVANE_GAME_DIR) + "res/res00");
    const std::unique_ptr<audio::source> decoded(audio::load(pack.read(name), kind));
    std::vector<short> out(count);
    out.resize(std::size_t(decoded->read(out.data(), count)));
    return std::size_t(std::count_if(out.begin(), out.end(), [](short s) { return s != 0; }));
}

TEST(PackSounds, TheStepEffectAndTheMainSongSound) {
    EXPECT_GT(sounding("sounds/step.opus", "opus", 9600), 1000u);
    // The song's first beat, two seconds of it.
    EXPECT_GT(sounding("music/main.it", "module", 192000), 10000u);
}

} // namespace
} // namespace corvane::tessera
