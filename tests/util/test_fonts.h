#pragma once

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

} // namespace corvane::test
