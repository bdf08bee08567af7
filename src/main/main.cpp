#include "core/run_main.h"
#include "game/app/game_main.h"

#include <csignal>

namespace {

// Under a file-size limit a write past it then fails like any other, so a save cut short is
// reported and removed instead of the game being killed in the middle of it. Ignored ahead of
// every ordinary static initialiser, since some of those already log.
__attribute__((constructor(101))) void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

int main(int argc, char** argv) {
    return corvane::run_main(argc, argv, corvane::tessera::inner_main);
}
