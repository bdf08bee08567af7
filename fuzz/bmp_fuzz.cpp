// Reads a BMP file from arbitrary bytes: a damaged file must end in a parse error,
// never in a crash, a leak or an image larger than the data can describe.

#include "util/exception.h"
#include "util/image/bmp_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = corvane::decode_bmp(std::string(reinterpret_cast<const char*>(data), size));
        // Every row takes at least one byte of the file.
        if (std::size_t(image.height()) > size)
            __builtin_trap();
        for (const unsigned int pixel : image.elements())
            if (pixel >> 24 != 0)
                __builtin_trap();
    } catch (const corvane::parse_error&) {
    }
    return 0;
}
