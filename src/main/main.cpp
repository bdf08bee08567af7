#include "core/run_main.h"
#include "game/app/game_main.h"

#include <csignal>

int main(int argc, char** argv) {
    // Under a file-size limit a write past it then fails like any other, so a save cut
    // short is reported and removed instead of the game being killed in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    return corvane::run_main(argc, argv, corvane::tessera::inner_main);
}
