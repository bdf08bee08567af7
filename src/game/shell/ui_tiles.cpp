/*
 * Keeps the one installed tile drawer in a function-local static and forwards draws to it; draws
 * do nothing while it is empty.
 */
#include "game/shell/ui_tiles.h"

namespace corvane::tessera::ui_tiles {
namespace {

drawer& installed() {
    static drawer d;
    return d;
}

} // namespace

void install(drawer draw) {
    installed() = std::move(draw);
}

void draw(const std::string& set, int tile, int x, int y, int frame) {
    if (installed())
        installed()(set, tile, x, y, frame);
}

} // namespace corvane::tessera::ui_tiles
