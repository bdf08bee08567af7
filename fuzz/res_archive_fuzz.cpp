// Opens a resource archive from arbitrary bytes and reads every member: a damaged
// archive must end closed or in an engine error, never in a crash, a leak or an
// unbounded allocation.

#include "util/exception.h"
#include "util/fs/res_archive.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every damaged input logs an err line; keep them out of the fuzzer's own output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    corvane::fs::res_archive archive(new std::stringbuf(std::move(bytes), std::ios::in));
    for (const std::string& name : archive.list_files("")) {
        try {
            archive.read(name);
        } catch (const corvane::error&) {
        }
    }
    return 0;
}
