// The game as a player starts it, on the built pack, with one allocation made to fail as
// memory running short would:
//
//   CORVANE_FAIL_ALLOCATION_AT_LEAST=<bytes> failing_allocation_game [game arguments]
//
// From the moment the game names its first fresh file (the first save or settings write
// it makes), the first allocation of at least that many bytes made by the writing thread
// fails. Without the variable it does not start (status 2), so a test cannot run it
// unarmed by mistake.
#include "core/run_main.h"
#include "core/user_dir.h"
#include "game/app/game_main.h"
#include "util/command_line.h"
#include "util/fs/fresh_file.h"

#include "support/allocation_seam.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace corvane;

int play() {
    return tessera::game_main(get_command_line_args(), get_user_dir(), CORVANE_GAME_DIR);
}

// The size asked for, or 0 when none is.
std::size_t failing_size() {
    const char* const text = std::getenv("CORVANE_FAIL_ALLOCATION_AT_LEAST");
    if (!text)
        return 0;
    char* end = nullptr;
    const unsigned long long size = std::strtoull(text, &end, 10);
    return *end == '\0' ? std::size_t(size) : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t size = failing_size();
    if (size == 0) {
        std::fprintf(stderr, "usage: CORVANE_FAIL_ALLOCATION_AT_LEAST=<bytes> %s [game arguments]\n",
                     argv[0]);
        return 2;
    }
    fs::set_fresh_name_source([size, armed = false]() mutable {
        if (!armed)
            test::allocation_seam::fail_first_of_at_least(size);
        armed = true;
        return fs::clock_random();
    });
    return run_main(argc, argv, play);
}
