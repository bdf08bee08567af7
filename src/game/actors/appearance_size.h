#pragma once

namespace corvane::tessera {

class TileSequenceId;

// The size in pixels of the tile set a reference names. A tile that cannot be had (no such
// set or tile, an empty reference) is logged once by the lookup and measures 1 by 1, so
// actors built on it stay usable.
int appearance_width(const TileSequenceId& appearance);
int appearance_height(const TileSequenceId& appearance);

} // namespace corvane::tessera
