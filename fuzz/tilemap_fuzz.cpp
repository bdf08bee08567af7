// Reads any bytes as a tile-map file over a fixed tile set and draws it wrapped at odd
// positions in every pass in use, reads its cells outside and inside; then lexes the same
// bytes and reads tile references from the tokens. A cell naming a tile beyond the set is
// logged and drawn as nothing; anything that escapes, crashes or trips a sanitizer is a
// fault.
#include "brightloom/bitmap.h"
#include "game/script/lexer.h"
#include "game/script/parse_error.h"
#include "game/script/token_scanner.h"
#include "game/shell/display.h"
#include "game/world/tile_map.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace corvane;

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// 16 x 16 images in three colours and four tiles, one without frames, one animated.
std::shared_ptr<tessera::TileSet> fixed_set() {
    std::string bytes;
    for (const std::uint32_t v : {1u, 16u, 16u, 3u})
        put32(bytes, v);
    for (const std::uint32_t colour : {0x00FF0000u, 0x8000FF00u, 0xFF0000FFu})
        for (int i = 0; i < 16 * 16; ++i)
            put32(bytes, colour);
    put32(bytes, 4);
    const std::uint16_t frames[][3] = {{1, 0, 0}, {0x8002, 0x2003, 0}, {0, 0, 0}, {3, 0, 0}};
    const int lengths[] = {1, 2, 0, 1};
    for (int t = 0; t < 4; ++t) {
        bytes += char(t);
        bytes += '\0';
        put32(bytes, std::uint32_t(lengths[t]));
        for (int f = 0; f < lengths[t]; ++f) {
            bytes += char(frames[t][f] & 0xFF);
            bytes += char(frames[t][f] >> 8);
        }
        bytes += '\0';
    }
    return std::make_shared<tessera::TileSet>("fixed", bytes);
}

void draw_passes(const tessera::TileMap& map) {
    for (const int pass : {0, 1, 2, 4, 9}) {
        map.draw_subpixel(-12345, 987654, pass * 3, pass);
        map.draw(2147483, -2147483, -1, pass);
    }
}

void read_references(const std::string& text) {
    boost::container::vector<tessera::token> tokens;
    tessera::lex(text, tokens, "fuzz");
    tessera::token_scanner scanner(tokens);
    for (int i = 0; i < 64 && !scanner.at_end(); ++i) {
        try {
            const tessera::TileSequenceId id(scanner);
            if (id.tile_set_name.empty())
                __builtin_trap();
        } catch (const tessera::parse_error&) {
            scanner.skip_rest_of_line();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap target(64, 48);
    static const std::shared_ptr<tessera::TileSet> set = fixed_set();
    tessera::display::attach(target);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const tessera::TileMap map("fuzz", bytes, [](const std::string&) { return set; });
    draw_passes(map);
    int outside = 0;
    for (const int x : {-1, map.width})
        for (const int y : {-1, 0, map.height})
            outside += map.get_code(x, y) + map.get_bounds(x, y) + map.get_flags(x, y);
    if (outside != 0)
        __builtin_trap();
    if (map.get_width() < 0 || map.get_height() < 0)
        __builtin_trap();
    read_references(bytes);
    tessera::display::detach();
    return 0;
}
