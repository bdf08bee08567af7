#include "audio/loader.h"
#include "audio/source.h"
#include "util/fs/res_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

// The rumble a fire column starts with, in the game's own pack, decodes and sounds.
TEST(fire_and_beam_content, TheRumbleOfAFireColumnSounds) {
    fs::res_archive pack(std::string(CORVANE_GAME_DIR) + "res/res00");
    const std::unique_ptr<audio::source> decoded(audio::load(pack.read("sounds/rumble.opus"), "opus"));
    std::vector<short> out(48000);
    out.resize(std::size_t(decoded->read(out.data(), out.size())));
    EXPECT_GT(std::count_if(out.begin(), out.end(), [](short s) { return s != 0; }), 20000);
}

} // namespace
} // namespace corvane::test
