// Reads arbitrary bytes as a settings file and checks that the written form of the table
// reads back to the same table and the same text, and that the bytes as a log quotes an
// invalid line are short, valid UTF-8 without control bytes. Only texts in memory are used;
// no file is touched.
#include "game/shell/settings_file.h"
#include "util/string_codecs.h"
#include "fuzz_support.h"

#include <utf8.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

using corvane::fuzz::expect;

using namespace corvane::tessera;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Invalid lines are logged; keep the log's standard-error copy quiet.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    settings_file first("/nonexistent/settings_fuzz/config");
    const bool any_key = first.read(text);
    const std::string written = first.text();
    expect(any_key || written.empty());

    settings_file second("/nonexistent/settings_fuzz/config");
    expect(second.read(written) == any_key);
    expect(second == first);
    expect(second.text() == written);

    const std::string quoted = corvane::quoted_for_log(text);
    expect(quoted.size() <= corvane::max_quoted_bytes && utf8::is_valid(quoted.begin(), quoted.end()));
    expect(std::none_of(quoted.begin(), quoted.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; }));
    return 0;
}
