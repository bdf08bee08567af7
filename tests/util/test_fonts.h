#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace corvane::test {

// Font files of the Debian packages ttf-bitstream-vera and fonts-dejavu-core.
inline const char vera_serif_bold_path[] = "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraSeBd.ttf";
inline const char dejavu_sans_path[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::string read_font_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing font file " + path + " (see scripts/packages.txt)");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The big-endian 16-bit field at a byte offset of a font file.
inline int font_u16(const std::string& font, std::size_t at) {
    return int(std::uint8_t(font[at])) << 8 | std::uint8_t(font[at + 1]);
}

// Where a TrueType table starts in a font file; 0 when the file has no such table.
inline std::size_t table_offset(const std::string& font, const std::string& tag) {
    for (int i = 0; i < font_u16(font, 4); ++i) {
        const std::size_t record = 12 + 16 * std::size_t(i);
        if (font.compare(record, 4, tag) == 0)
            return std::size_t(font_u16(font, record + 8)) << 16 | std::size_t(font_u16(font, record + 10));
    }
    return 0;
}

// The font with a smaller em: its outlines, in units of the em, grow by the same factor.
inline std::string with_units_per_em(std::string font, int units) {
    const std::size_t field = table_offset(font, "head") + 18;
    font[field] = char(units >> 8);
    font[field + 1] = char(units & 0xFF);
    return font;
}

} // namespace corvane::test
