#pragma once

#include <cstdint>
#include <utility>

namespace corvane::tessera {

// The pieces of a long repeated body, laid from start (1/256 pixel, along one axis) at
// piece_pixels apart, that can show on the screen or in a wrapped copy of the room, so
// that a body of any length costs no more to draw than the screen holds: the first
// index and the end, within [0, count).
std::pair<std::int64_t, std::int64_t> visible_pieces(std::int64_t start, std::int64_t view_start,
                                                     std::int64_t count, int piece_pixels);

} // namespace corvane::tessera
