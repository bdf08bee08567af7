#pragma once

#include "util/multi_array.h"

#include <string>

namespace corvane {

// Image files by extension (without the dot, case-sensitive): "png", "bmp", "bitmap"
// and "c5p". An extension without a codec for the direction logs a warning and falls
// back to the engine bitmap format.
std::string encode_image(const multi_array<unsigned int, 2>& image, const std::string& extension);
multi_array<unsigned int, 2> decode_image(const std::string& data, const std::string& extension);
bool is_valid_image_extension(const std::string& extension);

} // namespace corvane
