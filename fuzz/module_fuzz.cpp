// Loads arbitrary bytes as a tracker module and renders one second of it in the mixer's
// request size: the module library may refuse the bytes with its exception, but nothing
// may crash, leak or render more than asked.

#include "audio/loader.h"
#include "audio/source.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The module library reports what it makes of the bytes on the standard log stream.
    std::clog.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t request = 8192;
    constexpr std::uint64_t one_second = 96000;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<corvane::audio::source> s;
    try {
        s.reset(corvane::audio::load(bytes, "module"));
    } catch (const std::exception&) {
        return 0;
    }
    std::vector<short> buffer(request);
    for (std::uint64_t done = 0; done < one_second; done += request)
        if (s->read(buffer.data(), request) > request)
            __builtin_trap();
    return 0;
}
