#pragma once

#include "util/multi_array.h"

#include <string>

namespace corvane {

struct image_properties;

// Writes 8-bit RGBA with a time chunk (the current UTC time unless the properties
// give one) and one uncompressed international text chunk per text entry. A 0 x 0
// image gives the empty string.
std::string encode_png(const multi_array<unsigned int, 2>& image);
std::string encode_png(const multi_array<unsigned int, 2>& image, const image_properties& properties);

// Reads any PNG that libpng can expand to 8-bit RGB or RGBA into premultiplied
// pixels. Throws data_error "Not a png." or "Png error."; empty data is an empty image.
multi_array<unsigned int, 2> decode_png(const std::string& data);

// The text entries and time of a PNG; a time chunk with an impossible date is ignored.
image_properties decode_png_properties(const std::string& data);

} // namespace corvane
