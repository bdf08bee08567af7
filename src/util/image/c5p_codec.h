#pragma once

#include "util/multi_array.h"

#include <string>

namespace corvane {

class bin_istream;

// c5p images: "c5p", a zero byte, two zero words, the big-endian 16-bit width and
// height, then little-endian 16-bit pixels (bit 15 transparent, then 5 bits each of
// red, green and blue). Read only.

// Reads one image and leaves the stream after its last pixel.
multi_array<unsigned int, 2> decode_c5p(bin_istream& in);

// Reads a whole c5p file; data after the last pixel fails.
multi_array<unsigned int, 2> decode_c5p(const std::string& data);

} // namespace corvane
