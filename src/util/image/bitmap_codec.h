#pragma once

#include "util/multi_array.h"

#include <string>

namespace corvane {

// The engine's own bitmap format: "Lanthorn bitmap", a zero byte, version 0, the
// signed 32-bit width and height, then every 0xTTRRGGBB pixel, all little-endian. Raises
// std::bad_alloc when the bytes could not be put together whole.
std::string encode_bitmap(const multi_array<unsigned int, 2>& image);

// Reads a whole engine bitmap; anything else fails with parse_error.
multi_array<unsigned int, 2> decode_bitmap(const std::string& data);

} // namespace corvane
