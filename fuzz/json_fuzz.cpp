// Reads arbitrary text as JSON through the sser value streams.
#include "sser_fuzz_check.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sser_fuzz::quiet_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sser_fuzz::check(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
