#pragma once

#include "game/shell/bitmap.h"

#include <vector>

namespace corvane::tessera {

// A bitmap 2n pixels wider and higher than the source (n colours) with the source's shape
// n pixels in: ring j, at city-block distance j + 1 from the shape, in colours[j]; the
// shape itself and everything farther away transparent.
bitmap generate_aura(const bitmap& source, const std::vector<unsigned int>& colours);

} // namespace corvane::tessera
