// Reads any text as a particle file, then looks every kind up by name and measures its
// picture. Faults must be logged and skipped, never crash or trip a sanitizer.
#include "game/actors/appearance_size.h"
#include "game/actors/particle_types.h"
#include "tile_cache_media.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace corvane;

namespace {

// The fade stages follow each other within the lifetime (none for a negative one).
bool fades_within_lifetime(const tessera::particle_type& type) {
    return 0 <= type.fade_start && type.fade_start <= type.fade_half && type.fade_half <= type.fade_quarter &&
           type.fade_quarter <= std::max(type.frames, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_media_for_tile_caches();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tessera::particle_types table(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, type] : table.types) {
        if (&table.get(name) != &type || !fades_within_lifetime(type))
            __builtin_trap();
        tessera::appearance_width(type.appearance);
    }
    return 0;
}
