// Reads an engine bitmap from arbitrary bytes: a damaged file must end in a parse
// error, and a file that reads must be written back byte for byte.

#include "util/exception.h"
#include "util/image/bitmap_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        if (corvane::encode_bitmap(corvane::decode_bitmap(bytes)) != bytes)
            __builtin_trap();
    } catch (const corvane::parse_error&) {
    }
    return 0;
}
