#pragma once

#include "util/multi_array.h"

namespace corvane {

// The size of an image reduced by an integer factor: each side becomes side / factor,
// raised to at least 1; a side of 0 stays 0.
vector<int, 2> scale_down_size(vector<int, 2> size, int factor);

// Averages factor x factor blocks (fewer along a side shorter than the factor), each
// channel rounded down, into an image of scale_down_size over (0, 0). Blocks are
// counted from the lower index corner; leftover columns and rows do not contribute.
// A factor of 1 or a 0 x 0 image gives a copy; an image with one empty side gives an
// empty image; a factor below 1 throws std::invalid_argument.
multi_array<unsigned int, 2> scale_down_image(const multi_array<unsigned int, 2>& image, int factor);
multi_array<unsigned char, 2> scale_down_image(const multi_array<unsigned char, 2>& image, int factor);

// Lays the premultiplied source over the target, the source's element (0, 0) at
// `position`; only the overlap of the two is touched.
void render_image(multi_array<unsigned int, 2>& target, const multi_array<unsigned int, 2>& source,
                  vector<int, 2> position);

// Colours a grey image by mixing color0 (grey 0) and color255 (grey 255): colour bytes
// are rounded down, the opacity is rounded down too (so transparency rounds up).
multi_array<unsigned int, 2> greyscale_to_color(const multi_array<unsigned char, 2>& grey,
                                                unsigned int color0, unsigned int color255);

} // namespace corvane
