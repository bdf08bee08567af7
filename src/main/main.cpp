#include "core/run_main.h"
#include "game/app/game_main.h"

int main(int argc, char** argv) {
    return corvane::run_main(argc, argv, corvane::tessera::inner_main);
}
