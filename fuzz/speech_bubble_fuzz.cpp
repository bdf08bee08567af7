// Reads a speech bubble's save record from a valid save-stream header and arbitrary bytes,
// with the game's tables, then updates and draws it. A damaged record must end in an error
// the game's save loader expects of a record (the stream's own, or an unknown missile,
// particle or item name of an entity it names), never in another error, a crash, a
// sanitizer report or an allocation the bytes do not back; a loaded one must update and
// draw.
//
// With FUZZ_WRITE_SEEDS set to a folder, writes bubbles of our own there instead.
#include "brightloom/bitmap.h"
#include "game_media_setup.h"
#include "packed_game_content.h"
#include "save_load_errors.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/shell/display.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

namespace {

using namespace corvane;

const char stream_id[] = "bubble";

std::string header() {
    std::string out;
    tessera::serializer s(out, stream_id);
    return out;
}

// The record alone: the bytes after the header.
std::string record_of(const tessera::speech_bubble& b) {
    std::string out;
    tessera::serializer s(out, stream_id);
    const std::size_t start = out.size();
    b.save(s);
    return out.substr(start);
}

void write_seeds(const char* folder) {
    const std::vector<std::string> none;
    const tessera::speech_bubble plain(nullptr, 0, 0, "Hello there", 0xffffff, true, nullptr, 0, none);
    const tessera::speech_bubble asks(nullptr, 3, -4, "Go {ff0000:now}?", 0x00ff00, false, nullptr, 7,
                                      {"yes", "no", "maybe"});
    int n = 0;
    for (const tessera::speech_bubble* b : {&plain, &asks})
        std::ofstream(std::string(folder) + "/bubble" + std::to_string(n++), std::ios::binary) << record_of(*b);
}

void set_up() {
    fuzz::start_game_media("corvane_bubble_fuzz", false);
    // The tables that entities a bubble names read, and the fonts.
    fuzz::serve_packed_game_content("speech_bubble_fuzz");
    if (const char* folder = std::getenv("FUZZ_WRITE_SEEDS")) {
        write_seeds(folder);
        std::exit(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_up();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string head = header();
    static brightloom::bitmap target(160, 120);
    tessera::display::attach(target);
    const std::string bytes = head + std::string(reinterpret_cast<const char*>(data), size);
    try {
        tessera::deserializer d(bytes, stream_id);
        const auto bubble = boost::make_shared<tessera::speech_bubble>(d);
        tessera::game::speech_bubbles.push_back(bubble);
        const tessera::game::view v;
        for (int i = 0; i < 3; ++i) {
            bubble->update();
            bubble->draw(v);
        }
    } catch (const std::exception& e) {
        if (!fuzz::is_expected_load_error(e))
            throw;
    }
    tessera::game::speech_bubbles.clear();
    tessera::display::detach();
    return 0;
}
