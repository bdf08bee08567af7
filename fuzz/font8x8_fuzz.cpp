// Reads arbitrary bytes as an 8x8 font file ("fonts/<name>.fnt") in both of the game's
// sizes, renders glyphs and draws and measures a text with it. Every glyph must show
// exactly the pixels its file bits set: white in the small font, a glyph colour on each of
// the four pixels a bit doubles to in the large one, its shadow never over a set pixel.
// Bytes past 2048 are ignored and missing ones are blank rows, so no file is refused.
#include "brightloom/bitmap.h"
#include "game/shell/display.h"
#include "game/shell/glyph_pixels.h"
#include "game/shell/large_font.h"
#include "game/shell/small_font.h"

#include "fuzz_support.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace corvane;
using namespace corvane::tessera;
using corvane::fuzz::expect;

namespace {

bool file_bit(const std::string& file, int code, int x, int y) {
    const std::size_t at = std::size_t(code) * 8 + std::size_t(y);
    return at < file.size() && at < 2048 && ((static_cast<unsigned char>(file[at]) >> x) & 1);
}

bool is_glyph_colour(unsigned int pixel) {
    return pixel == glyph_pixels::white || pixel == glyph_pixels::light_grey || pixel == glyph_pixels::grey;
}

void check_small(font& small, const std::string& file, int code) {
    const glyph& g = small.use_glyph(code);
    expect(g.advance == 8 && g.x_offset == 0 && g.y_offset == 0);
    expect(g.image.get_dimensions() == vector<int, 2>(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const unsigned int pixel = g.image[vector<int, 2>(x, y)];
            expect((pixel == glyph_pixels::white) == file_bit(file, code, x, y));
        }
}

void check_large(font& large, const std::string& file, int code) {
    const glyph& g = large.use_glyph(code);
    expect(g.advance == 16 && g.x_offset == 0 && g.y_offset == 0);
    expect(g.image.get_dimensions() == vector<int, 2>(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const unsigned int pixel = g.image[vector<int, 2>(x, y)];
            if (file_bit(file, code, x / 2, y / 2))
                expect(is_glyph_colour(pixel));
            else
                expect(is_glyph_colour(pixel) || pixel == glyph_pixels::black ||
                       pixel == glyph_pixels::transparent);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap target(96, 48);
    const std::string file(reinterpret_cast<const char*>(data), size);
    const font8x8_data bytes = make_font8x8_data(file);
    const auto small = boost::make_shared<small_font>(bytes);
    const auto large = boost::make_shared<large_font>(bytes);
    // Every glyph reads its own 8 bytes alike: a sixteenth of them, chosen by the file's
    // size, keep a run short.
    for (int code = int(size % 16); code < 256; code += 16) {
        check_small(*small, file, code);
        check_large(*large, file, code);
    }

    // The file's first bytes as a text, as the game draws names and menu texts.
    const std::string text = file.substr(0, 24);
    display::attach(target);
    small->draw_string(-2, 3, text, 0xFFFFFFFFu);
    large->draw_string(5, -7, text, 0xFFC000FFu);
    display::detach();
    expect(small->get_string_width(text) >= 0 && large->get_string_width(text) >= 0);
    return 0;
}
