/*
 * Integer down-scaling, compositing and grey-to-colour mapping for 2-D image arrays. One template,
 * scale_down, serves both scale_down_image overloads. It splits each element into 8-bit channels
 * (four for a 32-bit pixel, one for a grey byte), averages each block channel by channel and packs
 * the averages back. render_image clips the shifted source to the target and blends with
 * blend_over. greyscale_to_color mixes two colours for each grey level.
 */
#include "util/image/image_array.h"

#include "util/image/pixel.h"

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace corvane {

namespace {

int scale_down_side(int side, int factor) {
    // A side of 5 with factor 2 gives 2; a side of 1 with factor 4 gives 0, raised to 1.
    return side > 0 ? std::max(1, side / factor) : 0;
}

// Channel access for the two element types: four 8-bit channels in a pixel, one in a grey value.
template <typename T> constexpr int channel_count = sizeof(T);

template <typename T> unsigned int channel(T value, int c) {
    // Channel c is byte c counted from the lowest: channel(0xAABBCCDD, 1) is 0xCC.
    return (static_cast<unsigned int>(value) >> (8 * c)) & 0xFF;
}

template <typename T> multi_array<T, 2> scale_down(const multi_array<T, 2>& image, int factor) {
    if (factor < 1)
        BOOST_THROW_EXCEPTION(std::invalid_argument("scale_down_image: factor below 1"));
    const vector<int, 2> size = image.size();
    // The factor is checked first, so a 0 × 0 image with factor 0 still throws.
    if (factor == 1 || (size.x == 0 && size.y == 0))
        return image;
    multi_array<T, 2> result(scale_down_size(size, factor));
    if (result.empty())
        return result;
    // A side shorter than the factor shrinks the block to that side. For a 5 × 3 image with factor
    // 2, the result is 2 × 1 with 2 × 2 blocks, and column 4 and row 2 are unused.
    const vector<int, 2> block(std::min(factor, size.x), std::min(factor, size.y));
    const std::uint64_t count = std::uint64_t(block.x) * std::uint64_t(block.y);
    // Source rows are addressed from bounds().min, so the source need not start at (0, 0).
    const vector<int, 2> origin = image.bounds().min;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            std::uint64_t sums[channel_count<T>] = {};
            for (int j = 0; j < block.y; ++j) {
                const T* row = image.row(origin.y + y * block.y + j) + x * block.x;
                for (int i = 0; i < block.x; ++i)
                    for (int c = 0; c < channel_count<T>; ++c)
                        sums[c] += channel(row[i], c);
            }
            unsigned int value = 0;
            for (int c = 0; c < channel_count<T>; ++c)
                value |= static_cast<unsigned int>(sums[c] / count) << (8 * c);
            result(x, y) = static_cast<T>(value);
        }
    }
    return result;
}

} // namespace

vector<int, 2> scale_down_size(vector<int, 2> size, int factor) {
    return vector<int, 2>(scale_down_side(size.x, factor), scale_down_side(size.y, factor));
}

multi_array<unsigned int, 2> scale_down_image(const multi_array<unsigned int, 2>& image, int factor) {
    return scale_down(image, factor);
}

multi_array<unsigned char, 2> scale_down_image(const multi_array<unsigned char, 2>& image, int factor) {
    return scale_down(image, factor);
}

void render_image(multi_array<unsigned int, 2>& target, const multi_array<unsigned int, 2>& source,
                  vector<int, 2> position) {
    // Shifting the source bounds by position puts them in target coordinates, and the intersection
    // is the overlap.
    const box<int, 2> area = intersection(target.bounds(), source.bounds() + position);
    if (area.empty())
        return;
    for (int y = area.min.y; y < area.max.y; ++y)
        for (int x = area.min.x; x < area.max.x; ++x)
            target(x, y) = blend_over(source(x - position.x, y - position.y), target(x, y));
}

multi_array<unsigned int, 2> greyscale_to_color(const multi_array<unsigned char, 2>& grey,
                                                unsigned int color0, unsigned int color255) {
    // The result has grey's bounds, so the i-th element of one flat array matches the i-th of the
    // other.
    multi_array<unsigned int, 2> result(grey.bounds(), 0u);
    const unsigned char* in = grey.data();
    unsigned int* out = result.data();
    for (std::size_t i = 0; i < grey.elements().size(); ++i) {
        const unsigned int g = in[i];
        // Opacity is mixed and then stored as transparency 255 - o.
        const unsigned int o = mix_channel(opacity(color0), opacity(color255), g);
        out[i] = make_pixel(255 - o, mix_channel(red(color0), red(color255), g),
                            mix_channel(green(color0), green(color255), g),
                            mix_channel(blue(color0), blue(color255), g));
    }
    return result;
}

} // namespace corvane
