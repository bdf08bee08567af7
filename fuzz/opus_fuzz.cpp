// Loads arbitrary bytes as Opus and decodes them whole into a sample: damaged or forged
// files must end in an engine error or a short sample, never in a crash, a leak or an
// allocation sized by what the header claims.

#include "audio/loader.h"
#include "audio/sample.h"
#include "util/exception.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

// opusfile is built without frame pointers: only a full unwind at every allocation shows
// the library's own function that the leak suppressions of the fuzz runs name.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused file logs its opusfile error; keep them out of the fuzzer's output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const corvane::audio::sample decoded(corvane::audio::load(bytes, "opus"));
        if (decoded.clip()->samples().size() % 2 != 0)
            __builtin_trap();
    } catch (const corvane::error&) {
    }
    return 0;
}
