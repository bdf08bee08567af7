// Lays out and draws arbitrary text in the 8x8 fonts: any bytes (markup, line feeds, broken
// UTF-8) at any width, drawn with any limit, then drawn and measured as a plain string.
// Nothing may throw or crash, every layout must end, and the length must count at least
// every character drawn.
//
// Input: a 4-byte width, a 4-byte limit, a byte choosing the font, then the text.

#include "brightloom/bitmap.h"
#include "game/shell/display.h"
#include "game/shell/formatted_text.h"
#include "game/shell/large_font.h"
#include "game/shell/lenient_utf8.h"
#include "game/shell/small_font.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace corvane;

tessera::font8x8_data glyphs() {
    tessera::font8x8_data data{};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 73);
    return data;
}

std::int32_t read_int(const std::uint8_t*& data, std::size_t& size) {
    std::int32_t value = 0;
    const std::size_t n = size < 4 ? size : 4;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

std::size_t code_points(const std::string& text) {
    std::size_t count = 0;
    for (auto p = text.begin(); p != text.end(); ++count)
        tessera::next_code_point(p, text.end());
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap target(160, 120);
    static const boost::shared_ptr<tessera::font> fonts[] = {
        boost::make_shared<tessera::small_font>(glyphs()), boost::make_shared<tessera::large_font>(glyphs())};
    tessera::display::attach(target);

    const std::int32_t width = read_int(data, size);
    const std::int32_t limit = read_int(data, size);
    const boost::shared_ptr<tessera::font>& font = fonts[size > 0 && (*data++ & 1)];
    if (size > 0)
        --size;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const tessera::formatted_text laid_out(text, width, font);
    std::size_t characters = 0;
    for (const tessera::formatted_text::line& line : laid_out.get_lines())
        for (const tessera::formatted_text::run& run : line)
            characters += code_points(tessera::denormalize_text(run.text));
    if (std::size_t(laid_out.get_length()) < characters || laid_out.get_width() < 0 || laid_out.get_height() < 0)
        __builtin_trap();
    laid_out.draw(-8, -4, 0xFFFFFF80u, limit);
    laid_out.draw(0, 0, 0x80FF00FFu, -1);

    font->draw_string(-3, 5, text, 0xFFFFFFFFu);
    if (font->get_string_width(text) < 0)
        __builtin_trap();
    tessera::display::detach();
    return 0;
}
