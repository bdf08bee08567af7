#pragma once

#include "game/shell/story_box.h"

namespace corvane::tessera {

class Tile;

// Lets the windows' frames and the menus' cursor draw from the game's tile sets; a
// missing tile is reported once and drawn as nothing.
void install_ui_tiles();

// A tile as a story box's portrait, the size of its tile set's tiles; a null tile is no
// portrait at all, so pass nullptr to the story box instead.
class tile_portrait : public story_portrait {
public:
    explicit tile_portrait(const Tile& tile) : tile(tile) {}
    int width() const override;
    int height() const override;
    void draw(int x, int y) const override;

private:
    const Tile& tile;
};

} // namespace corvane::tessera
