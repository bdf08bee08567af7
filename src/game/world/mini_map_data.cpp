#include "game/world/mini_map_data.h"

namespace corvane::tessera {

void mini_map_data::set_room(const std::string& name, int cell_index) {
    room = name;
    cell = cell_index;
    if (cell_index >= 0 && !name.empty())
        explored[name] |= std::uint32_t(1) << (cell_index % 32);
}

} // namespace corvane::tessera
