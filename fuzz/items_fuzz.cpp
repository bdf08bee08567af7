// Reads any text as an item file, looks every item up by name, then fills an inventory over
// the items, saves it and loads the save into another: the two must agree. Faults in the
// text must be logged and skipped, never crash or trip a sanitizer.
#include "game/actors/item_data.h"
#include "game/actors/item_scripts.h"
#include "game/script/compiler.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/world/inventory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<tessera::Compiler> compiler = tessera::make_item_compiler();
    const auto table =
        std::make_shared<tessera::item_data>(std::string(reinterpret_cast<const char*>(data), size), *compiler);
    const int count = int(table->items.size());
    for (int i = 0; i < count; ++i)
        if (table->index_of(table->at(i).name) != i)
            __builtin_trap();

    tessera::Inventory inventory(table);
    for (int i = 0; i < count; ++i) {
        inventory.entries[std::size_t(i)] = {i * 37 % 1100 - 50, i % 3 == 1};
        if (table->at(i).equip_pos == tessera::Inventory::ring)
            inventory.second_ring = i;
    }
    std::string bytes;
    {
        tessera::serializer s(bytes, "fuzz");
        s << inventory;
    }
    tessera::Inventory loaded(table);
    tessera::deserializer d(bytes, "fuzz");
    d >> loaded;
    if (loaded.second_ring != inventory.second_ring || d.remaining() != 0)
        __builtin_trap();
    for (int i = 0; i < count; ++i) {
        const auto& a = inventory.entries[std::size_t(i)];
        const auto& b = loaded.entries[std::size_t(i)];
        if (a.count != b.count || (a.count != 0 && a.equipped != b.equipped))
            __builtin_trap();
    }
    return 0;
}
