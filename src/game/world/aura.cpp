#include "game/world/aura.h"

namespace corvane::tessera {

namespace {

constexpr unsigned int transparent = 0xFF000000;
constexpr unsigned int shape_mark = 0x01FFFFFF;

bool has_neighbour(const bitmap& b, int x, int y, unsigned int colour) {
    const vector<int, 2> size = b.get_dimensions();
    return (x > 0 && b[vector<int, 2>(x - 1, y)] == colour) ||
           (x + 1 < size.x && b[vector<int, 2>(x + 1, y)] == colour) ||
           (y > 0 && b[vector<int, 2>(x, y - 1)] == colour) ||
           (y + 1 < size.y && b[vector<int, 2>(x, y + 1)] == colour);
}

} // namespace

bitmap generate_aura(const bitmap& source, const std::vector<unsigned int>& colours) {
    const int n = int(colours.size());
    const vector<int, 2> in = source.get_dimensions();
    bitmap result(unsigned(in.x + 2 * n), unsigned(in.y + 2 * n));
    const vector<int, 2> size = result.get_dimensions();
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            result[vector<int, 2>(x, y)] = transparent;
    for (int y = 0; y < in.y; ++y)
        for (int x = 0; x < in.x; ++x)
            if (source[vector<int, 2>(x, y)] < transparent)
                result[vector<int, 2>(x + n, y + n)] = shape_mark;
    for (int j = 0; j < n; ++j) {
        const unsigned int previous = j == 0 ? shape_mark : colours[j - 1];
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                unsigned int& pixel = result[vector<int, 2>(x, y)];
                if (pixel == transparent && has_neighbour(result, x, y, previous))
                    pixel = colours[j];
            }
    }
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            if (result[vector<int, 2>(x, y)] == shape_mark)
                result[vector<int, 2>(x, y)] = transparent;
    return result;
}

} // namespace corvane::tessera
