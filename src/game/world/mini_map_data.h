#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace corvane::tessera {

// Which cells of each room the player has explored, and where the player is now.
class mini_map_data {
public:
    // Marks the cell explored when it is a cell (0 or more) of a named room.
    void set_room(const std::string& name, int cell_index);

    std::map<std::string, std::uint32_t> explored;
    std::string room;
    int cell = -1;
};

} // namespace corvane::tessera
