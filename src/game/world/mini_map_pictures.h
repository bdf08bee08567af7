#pragma once

#include "game/shell/bitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {

// A room's mini-map cut into its cells, each in the look of an explored cell and of the
// current one; "minimaps/<room>.bmp" holds the drawing, "minimaps/<room>.txt" the cells.
class mini_map_pictures {
public:
    struct piece {
        bitmap normal;
        bitmap current;
        int x = 0;
        int y = 0;
    };

    // From the two files' bytes: black turns transparent, magenta dark blue in the
    // current look and black in the other. Rectangles are clamped to the picture and
    // inverted ones skipped (they keep their number, drawing nothing). Raises
    // std::runtime_error when the picture cannot be decoded.
    mini_map_pictures(const std::string& bmp, const std::string& cells);

    std::vector<piece> pieces;
    int width = 0;
    int height = 0;
};

// The cached pictures of a room; null, logged once, when its files are missing or bad.
const mini_map_pictures* get_mini_map_pictures(const std::string& room);
// Forgets every room's pictures, so the next request reads their files again.
void unload_mini_map_pictures();

} // namespace corvane::tessera
