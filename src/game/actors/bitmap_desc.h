#pragma once

#include "game/world/tile_sequence_id.h"

#include <boost/container/vector.hpp>

namespace corvane::tessera {

// One layer of a creature's look: a tile placed in pixels from the top-left corner of the
// creature's visual box. Tintable layers take the hit tint and the radiance glow.
struct bitmap_desc {
    TileSequenceId sequence;
    int x = 0;
    int y = 0;
    int frame = 0;
    bool tintable = false;
};

using bitmap_descs = boost::container::vector<bitmap_desc>;

} // namespace corvane::tessera
