/*
 * Turns a room's mini-map drawing and its list of cell rectangles into pieces to draw, and keeps
 * them cached by room name. get_mini_map_pictures reads both data files and builds the
 * constructor's pieces. decode rejects oversized headers, loads the BMP through SDL and converts
 * it to 32-bit RGB. Each pixel is then read with pixel_at and recoloured into two bitmaps per
 * rectangle. The cache also keeps failures as null entries, so each room's files are read only
 * once until unload_mini_map_pictures clears it.
 */
#include "game/world/mini_map_pictures.h"

#include "game/shell/data_files.h"
#include "util/exception.h"
#include "util/log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace corvane::tessera {

namespace {

constexpr std::uint32_t transparent = 0xFF000000;
constexpr std::uint32_t magenta = 0xFF00FF;
constexpr std::uint32_t highlight = 0x000080;

struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

// Callers must keep at + size within bytes; for example, bytes 0x34 0x12 with size 2 give 0x1234.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Whether the header claims more pixels than the file's bytes could hold in any BMP
// encoding (none packs more than a few hundred pixels into a byte). The media library
// allocates and clears the whole picture before it reads the pixels, so such a file is
// refused first.
bool claims_more_than_it_holds(const std::string& bmp) {
    constexpr std::size_t header_size_at = 14;
    constexpr std::size_t size_at = 18;
    constexpr std::uint64_t most_pixels_per_byte = 256;
    // The width and height fields end at byte 26 at most; a shorter file is left for SDL to
    // reject.
    if (bmp.size() < size_at + 8)
        return false;
    // A 12-byte header has 16-bit unsigned sizes; other headers have signed 32-bit sizes, and a
    // negative height counts by its magnitude.
    const bool core_header = little_endian(bmp, header_size_at, 4) == 12;
    const std::size_t field = core_header ? 2 : 4;
    const auto extent = [&](std::size_t at) {
        const std::uint32_t raw = little_endian(bmp, at, field);
        return std::uint64_t(core_header ? raw : std::uint32_t(std::abs(std::int64_t(std::int32_t(raw)))));
    };
    // Both extents are below 2^32, so the 64-bit product cannot overflow; a 1000-byte file allows
    // 256000 pixels, so 1000×1000 is refused.
    return extent(size_at) * extent(size_at + field) > most_pixels_per_byte * bmp.size();
}

// The picture as 0x00RRGGBB pixels.
surface_ptr decode(const std::string& bmp) {
    if (claims_more_than_it_holds(bmp))
        throw std::runtime_error("picture larger than its file");
    SDL_RWops* const rw = SDL_RWFromConstMem(bmp.data(), int(bmp.size()));
    // The 1 makes SDL free rw itself, whether loading succeeds or fails.
    const surface_ptr loaded(rw ? SDL_LoadBMP_RW(rw, 1) : nullptr);
    if (!loaded)
        throw std::runtime_error(std::string("undecodable picture: ") + SDL_GetError());
    // No alpha mask is given, so converted pixels carry only their RGB bits.
    surface_ptr converted(
        SDL_CreateRGBSurface(0, loaded->w, loaded->h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0));
    if (!converted || SDL_UpperBlit(loaded.get(), nullptr, converted.get(), nullptr) != 0)
        throw std::runtime_error(std::string("unconvertible picture: ") + SDL_GetError());
    return converted;
}

std::uint32_t pixel_at(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s.pixels) + std::ptrdiff_t(y) * s.pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

} // namespace

mini_map_pictures::mini_map_pictures(const std::string& bmp, const std::string& cells) {
    const surface_ptr picture = decode(bmp);
    width = picture->w;
    height = picture->h;
    // The surface is locked while its pixels are read directly, and unlocked after the last
    // rectangle.
    SDL_LockSurface(picture.get());
    std::istringstream numbers(cells);
    int x1, y1, x2, y2;
    // Reading stops at the first group of four numbers that fails to parse, so a trailing partial
    // group is ignored.
    while (numbers >> x1 >> y1 >> x2 >> y2) {
        piece p;
        // For a picture 50 wide, the rectangle 40..70 is clamped to 40..49, which gives w = 10.
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, width - 1);
        y2 = std::min(y2, height - 1);
        // An inverted rectangle still pushes an empty piece below, so each piece's index stays
        // equal to its cell number.
        if (x1 <= x2 && y1 <= y2) {
            const int w = x2 - x1 + 1;
            const int h = y2 - y1 + 1;
            p.x = x1;
            p.y = y1;
            p.normal = bitmap(unsigned(w), unsigned(h));
            p.current = bitmap(unsigned(w), unsigned(h));
            for (int i = 0; i < h; ++i) {
                std::uint32_t* const normal_row = p.normal[i];
                std::uint32_t* const current_row = p.current[i];
                for (int j = 0; j < w; ++j) {
                    std::uint32_t c = pixel_at(*picture, x1 + j, y1 + i);
                    if (c == 0)
                        c = transparent;
                    else if (c == magenta)
                        c = highlight;
                    current_row[j] = c;
                    // A pixel that was already the highlight colour in the drawing also turns
                    // black in the normal look.
                    normal_row[j] = c == highlight ? 0 : c;
                }
            }
        }
        pieces.push_back(std::move(p));
    }
    SDL_UnlockSurface(picture.get());
}

namespace {

std::map<std::string, std::unique_ptr<mini_map_pictures>>& pictures_cache() {
    static std::map<std::string, std::unique_ptr<mini_map_pictures>> cache;
    return cache;
}

} // namespace

void unload_mini_map_pictures() {
    pictures_cache().clear();
}

const mini_map_pictures* get_mini_map_pictures(const std::string& room) {
    auto& cache = pictures_cache();
    if (const auto found = cache.find(room); found != cache.end())
        return found->second.get();
    // The null slot is inserted before the reads, so a room that fails keeps a null entry and is
    // not logged again.
    std::unique_ptr<mini_map_pictures>& slot = cache[room];
    try {
        std::string bmp;
        std::string cells;
        data_files.read("minimaps/" + room + ".bmp", bmp);
        data_files.read_text("minimaps/" + room + ".txt", cells);
        slot = std::make_unique<mini_map_pictures>(bmp, cells);
    } catch (const std::exception& e) {
        log_error("No mini-map for '%s': %s", room, exception_text(e));
    }
    return slot.get();
}

} // namespace corvane::tessera
