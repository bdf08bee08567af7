#pragma once

#include "util/multi_array.h"

#include <string>

namespace corvane {

// BMP is read only: the encoder writes nothing.
std::string encode_bmp(const multi_array<unsigned int, 2>& image);

// Reads uncompressed and bit-field BMP files with core or longer information headers
// into opaque pixels; 1-, 2- and 4-bit images come out all 0x00000000.
multi_array<unsigned int, 2> decode_bmp(const std::string& data);

} // namespace corvane
