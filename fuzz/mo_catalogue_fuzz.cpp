// Reads a message catalogue from arbitrary bytes and translates every text in it:
// a damaged catalogue must end in a parse error or a table, never in a crash, a
// leak or an allocation larger than its data.

#include "util/bin_istream.h"
#include "util/exception.h"
#include "util/i18n/string_table.h"
#include "util/qstring.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every bad magic number logs an err line; keep them out of the fuzzer's own output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    corvane::bin_istream bin(in);
    try {
        const corvane::string_table table(corvane::qstring("en"), bin);
        for (const auto& [original, translation] : table.translations())
            if (!original.empty() && table.translate(original) != translation)
                __builtin_trap();
    } catch (const corvane::parse_error&) {
    }
    return 0;
}
