// Replaces one member of the content pack and plays a new game over it: the first two
// bytes (little-endian, modulo the member count) pick the member of the pack's list, the
// rest become its bytes in the overlay "res/res00p", which the data files read first.
// What the game read of that member, and of the one the last input replaced, is forgotten;
// a new game then runs the update steps of a game. A "game.txt" of UTF-16 text with an unpaired surrogate raises the text
// decoder's utf8::invalid_utf16, as any text file does; anything else that escapes,
// crashes or trips a sanitizer is a fault.
// Run with FUZZ_WRITE_SEEDS=<folder> to write each member's own bytes (cut to a size the
// fuzzer mutates quickly) as seeds and stop.
#include "pack_game.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::tessera;

namespace {

constexpr std::size_t seed_size_limit = 64 * 1024;

std::unique_ptr<fuzz::pack_game> pack;
std::vector<std::string> members;
std::string last_member;

std::string picked(std::size_t index) {
    return std::string{char(index & 0xFF), char(index >> 8 & 0xFF)};
}

void write_seeds(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string bytes = data_files.read(members[i]);
        std::string name = members[i];
        std::replace(name.begin(), name.end(), '/', '_');
        std::ofstream(out / name, std::ios::binary)
            << picked(i) << bytes.substr(0, std::min(bytes.size(), seed_size_limit));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pack = std::make_unique<fuzz::pack_game>("pack_member_fuzz");
    members = data_files.list_files("");
    if (const char* seeds = std::getenv("FUZZ_WRITE_SEEDS")) {
        write_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string& member = members[(std::size_t(data[0]) | std::size_t(data[1]) << 8) % members.size()];
    pack->replace(member, std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    // The member the last input replaced reads as the pack's own again.
    fuzz::forget_member(last_member);
    fuzz::forget_member(member);
    last_member = member;
    // Objects may refer to each other in cycles, which are never freed, by design.
    const __lsan::ScopedDisabler cycles_are_kept;
    fuzz::play([] {
        fuzz::pack_game::start_new_game();
        fuzz::pack_game::run_steps();
    });
    fuzz::pack_game::end_game();
    return 0;
}
