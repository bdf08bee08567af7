// Reads any text as a particle file, then looks every kind up by name and measures its
// picture. Faults must be logged and skipped, never crash or trip a sanitizer.
#include "game/actors/appearance_size.h"
#include "game/actors/particle_types.h"
#include "tile_cache_media.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace corvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_media_for_tile_caches();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tessera::particle_types table(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, type] : table.types) {
        if (&table.get(name) != &type || type.fade_start > type.frames)
            __builtin_trap();
        tessera::appearance_width(type.appearance);
    }
    return 0;
}
