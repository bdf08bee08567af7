// Reads arbitrary bytes as a scripted input file and checks that every event read is one
// of the kinds the format writes, pushed at a step of its own.
#include "game/shell/scripted_input.h"
#include "game/shell/sdl_system.h"

#include <SDL.h>

#include "fuzz_support.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace corvane::tessera;
using corvane::fuzz::expect;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzz::quiet_standard_error();
    corvane::fuzz::use_dummy_video();
    static const auto sdl = std::make_unique<sdl_system>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int last = 0;
    for (const scripted_input::entry& e : scripted_input::parse(text)) {
        expect(e.step >= last && e.step > 0);
        last = e.step;
        const Uint32 type = e.event.type;
        expect(type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_QUIT);
        if (type == SDL_TEXTINPUT)
            expect(e.event.text.text[sizeof(e.event.text.text) - 1] == 0);
    }
    return 0;
}
