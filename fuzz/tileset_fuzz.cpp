// Reads any bytes as a tile-set file, then draws every tile at a few frames and flags,
// reads alphas and makes one glow. Damage must end in an empty set, never in a crash, a
// sanitizer report or an allocation the bytes do not back.
#include "brightloom/bitmap.h"
#include "game/shell/display.h"
#include "game/world/tile.h"
#include "game/world/tile_set.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap target(160, 120);
    tessera::display::attach(target);
    const tessera::TileSet set("fuzz", std::string(reinterpret_cast<const char*>(data), size));
    // A set without images may still hold tiles; what every set keeps is one image size.
    for (const auto& pair : set.images)
        if (pair.image.get_dimensions() != vector<int, 2>(set.tile_width, set.tile_height))
            __builtin_trap();
    for (const auto& tile : set.tiles) {
        if (!tile)
            continue;
        for (const int frame : {0, 1, -1, 7})
            for (const unsigned int flags : {0x000u, 0x1C3u, 0x63Du, 0x817u}) {
                tile->draw(3, -2, frame, flags, 200);
                tile->get_alpha_at(1, 1, frame);
            }
    }
    if (set.image_count() > 0) {
        set.draw_image_section(-5, -5, 1, 6, 0, 0, set.tile_width + 32, set.tile_height + 32, 255);
        if (set.get_image_alpha_at(1, -1, 0) != 0)
            __builtin_trap();
    }
    tessera::display::detach();
    return 0;
}
