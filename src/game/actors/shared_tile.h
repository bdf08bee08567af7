#pragma once

#include <string>

namespace corvane::tessera {

class TileSequenceId;

// One reference per tile for the whole run, so a tile is looked up, and a missing one
// reported, once however many objects draw it.
const TileSequenceId& shared_tile(const std::string& set, int tile);

} // namespace corvane::tessera
