#pragma once

namespace corvane::tessera {

class Tile;
class TileSequenceId;

// The tile a reference names, or null when it cannot be had (logged once by the lookup).
const Tile* appearance_tile(const TileSequenceId& appearance);

// The size in pixels of the tile set a reference names. A tile that cannot be had (no such
// set or tile, an empty reference) is logged once by the lookup and measures 1 by 1, so
// actors built on it stay usable.
int appearance_width(const TileSequenceId& appearance);
int appearance_height(const TileSequenceId& appearance);

} // namespace corvane::tessera
