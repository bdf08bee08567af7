// Reads any text as a missile file, then looks every kind up by name. Faults must be logged
// and skipped, never crash or trip a sanitizer; every kind ends with a size of at least 1.
#include "game/actors/missile_data.h"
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
    const tessera::missile_data table(std::string(reinterpret_cast<const char*>(data), size));
    if (table.names.size() != table.types.size())
        __builtin_trap();
    for (const auto& info : table.types) {
        const int index = table.index_of(info.name);
        if (&table.types[std::size_t(index)] != &info || info.width < 1 || info.height < 1)
            __builtin_trap();
    }
    return 0;
}
