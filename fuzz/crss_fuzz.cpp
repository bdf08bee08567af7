// Reads arbitrary bytes as a crss stream (the signature is put in front, so the fuzzer
// spends its time on the elements) through the sser value streams.
#include "core/sser/crss_format.h"
#include "sser_fuzz_check.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sser_fuzz::quiet_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // A first byte of 0 keeps the input whole, so the signature check is fuzzed too.
    if (size > 0 && data[0] == 0)
        bytes.erase(0, 1);
    else
        bytes.insert(0, corvane::sser::crss::signature);
    sser_fuzz::check(bytes);
    return 0;
}
