// Reads arbitrary bytes as a room's mini-map, "minimaps/<room>.txt" (its cells) and
// "minimaps/<room>.bmp" (its picture), and draws every cell as the game does. A picture
// the media library cannot decode is refused with the reader's runtime error, and a text
// of UTF-16 with an unpaired surrogate with the text decoder's error (the game logs
// either and shows no mini-map for the room). Otherwise every cell's pictures lie inside
// the picture, both looks of a cell have one size, and only the two looks' own colours
// differ between them.
//
// Input: the text's length (2 bytes, little-endian), the text, then the picture's bytes.
#include "brightloom/bitmap.h"
#include "game/shell/display.h"
#include "game/world/mini_map_pictures.h"
#include "util/string_codecs.h"

#include "fuzz_support.h"

#include <utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace corvane;
using namespace corvane::tessera;
using corvane::fuzz::expect;

namespace {

// The pixels of a cell's two looks: the same but where the current cell is dark blue
// and an explored one black.
void check_piece(const mini_map_pictures& map, const mini_map_pictures::piece& p) {
    const vector<int, 2> size = p.normal.get_dimensions();
    expect(p.current.get_dimensions() == size);
    if (!p.normal)
        return;
    expect(p.x >= 0 && p.y >= 0 && p.x + size.x <= map.width && p.y + size.y <= map.height);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned int normal = p.normal[vector<int, 2>(x, y)];
            const unsigned int current = p.current[vector<int, 2>(x, y)];
            expect(normal == current || (current == 0x000080 && normal == 0));
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzz::quiet_standard_error();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap screen(640, 96);
    if (size < 2)
        return 0;
    const std::size_t text_length = std::min<std::size_t>(data[0] | std::size_t(data[1]) << 8, size - 2);
    const char* const bytes = reinterpret_cast<const char*>(data) + 2;
    const std::string picture(bytes + text_length, size - 2 - text_length);

    try {
        // As the data files read a text: an unpaired surrogate of UTF-16 text raises.
        const std::string cells = as_utf8(std::string(bytes, text_length));
        const mini_map_pictures map(picture, cells);
        expect(map.width >= 0 && map.height >= 0);
        display::attach(screen);
        for (const mini_map_pictures::piece& p : map.pieces) {
            check_piece(map, p);
            p.normal.draw(p.x + 624 - map.width, p.y + 16, 0, 128, 0xFFFFFF, 0, 0);
            p.current.draw(p.x + 624 - map.width, p.y + 16, 0, 128, 0xFFFFFF, 0, 0);
        }
        display::detach();
    } catch (const std::runtime_error&) {
    } catch (const utf8::exception&) {
    }
    return 0;
}
