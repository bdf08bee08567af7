/*
 * Fills the fixed glyph table from file bytes and reads single glyph pixels from it.
 */
#include "game/shell/font8x8.h"

#include <algorithm>

namespace corvane::tessera {

font8x8_data make_font8x8_data(const std::string& file) {
    font8x8_data data{};
    std::copy_n(file.begin(), std::min(file.size(), data.size()), data.begin());
    return data;
}

bool font8x8::is_set(int code, int x, int y) const {
    if (x < 0 || x > 7 || y < 0 || y > 7)
        return false;
    // E.g. code 321 masks to 65, so row 3 is byte 523.
    return (data[std::size_t((code & 0xFF) * 8 + y)] >> x) & 1;
}

} // namespace corvane::tessera
