// Loads arbitrary bytes as an outline font file at the game's two sizes and renders every
// glyph: a damaged file must end in the font's runtime error, never in a crash, a leak or a
// read outside FreeType's bitmap.

#include "game/shell/freetype_font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane::tessera;
    try {
        const auto face = std::make_shared<freetype_font_data>(std::string(reinterpret_cast<const char*>(data), size));
        for (const int pixels : {10, 16}) {
            try {
                freetype_font font(face, pixels);
                for (int code = 0; code < 256; ++code) {
                    try {
                        font.use_glyph(code);
                    } catch (const std::runtime_error&) {
                    }
                }
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
