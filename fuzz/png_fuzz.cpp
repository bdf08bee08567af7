// Reads a PNG and its properties from arbitrary bytes: a damaged file must end in a
// data error, never in a crash, a leak or an unbounded allocation; an image that reads
// is written again with its properties and read back at the same size.

#include "util/exception.h"
#include "util/image/image_properties.h"
#include "util/image/png_codec.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Impossible time chunks log a warning each; keep them out of the fuzzer's output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto image = corvane::decode_png(bytes);
        const corvane::image_properties properties = corvane::decode_png_properties(bytes);
        if (image.empty())
            return 0;
        std::string again;
        try {
            again = corvane::encode_png(image, properties);
        } catch (const corvane::data_error&) {
            return 0; // keywords that libpng will not write
        }
        if (corvane::decode_png(again).bounds() != image.bounds())
            __builtin_trap();
    } catch (const corvane::data_error&) {
    }
    return 0;
}
