#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace corvane::tessera {

class deserializer;
class serializer;

// Which cells of each room the player has explored, and where the player is now.
class mini_map_data {
public:
    // Marks the cell explored when it is a cell (0 or more) of a named room.
    void set_room(const std::string& name, int cell_index);
    // Draws the explored cells of the current room at the screen's top right, the
    // current cell highlighted. A room without a readable picture draws nothing.
    void draw() const;

    std::map<std::string, std::uint32_t> explored;
    std::string room;
    int cell = -1;
};

serializer& operator<<(serializer& s, const mini_map_data& m);
deserializer& operator>>(deserializer& d, mini_map_data& m);

} // namespace corvane::tessera
