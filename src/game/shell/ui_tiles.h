#pragma once

#include <functional>
#include <string>

namespace corvane::tessera {

// Windows and menus draw their frames and cursor from the game's tile sets, which are
// read by the world library above this one; the game installs the tile drawer at start
// (install_ui_tiles in the world library). Until then these draws show nothing.
namespace ui_tiles {

// Draws frame `frame` of tile `tile` of tile set `set` at (x, y), no flags, full opacity.
using drawer = std::function<void(const std::string& set, int tile, int x, int y, int frame)>;

void install(drawer draw);
void draw(const std::string& set, int tile, int x, int y, int frame);

} // namespace ui_tiles
} // namespace corvane::tessera
