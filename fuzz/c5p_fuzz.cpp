// Reads a c5p image from arbitrary bytes: a damaged file must end in a parse error,
// and a file that reads holds exactly its header and two bytes per pixel.

#include "util/exception.h"
#include "util/image/c5p_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = corvane::decode_c5p(std::string(reinterpret_cast<const char*>(data), size));
        if (16 + 2 * image.elements().size() != size)
            __builtin_trap();
    } catch (const corvane::parse_error&) {
    }
    return 0;
}
