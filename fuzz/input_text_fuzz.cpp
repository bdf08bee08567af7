// Reads arbitrary bytes as a raw input channel, an input set and a scancode name, and
// checks that whatever reads prints back to a text that reads as the same value.
#include "core/input/input.h"
#include "core/input/raw_input_channel.h"
#include "core/input/scancode_names.h"
#include "core/input/sdl_system.h"

#include "fuzz_support.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace corvane;
using corvane::fuzz::expect;

namespace {

void check_channel(const std::string& text) {
    const raw_input_channel channel(text);
    channel.to_presentation_string(raw_input_channel::text);
    channel.to_presentation_string(raw_input_channel::symbols);
    channel.poll();
    if (channel != raw_input_channel())
        expect(raw_input_channel(channel.to_string()) == channel);
}

void check_set(const std::string& text) {
    const input set(text);
    set.read();
    expect(input(set.to_string()) == set);
}

void check_scancode_name(const std::string& text) {
    const int scancode = get_scancode_from_name(qstring(text));
    if (scancode != 0)
        expect(get_scancode_from_name(get_scancode_name(scancode)) == scancode);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzz::quiet_standard_error();
    corvane::fuzz::use_dummy_video();
    static const auto sdl = std::make_unique<sdl_system>(SDL_INIT_VIDEO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_channel(text);
    check_set(text);
    check_scancode_name(text);
    return 0;
}
