// Stand-ins for the parts of the game the actors call but other folders build: rooms.
#include "game/world/level.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::tessera {

// Rooms of the area "test" exist, empty; any other name fails as a missing area file does.
std::shared_ptr<Level> get_level(const std::string& name) {
    if (name.rfind("test/", 0) != 0)
        throw std::runtime_error("no room " + name);
    return std::make_shared<Level>();
}

} // namespace corvane::tessera
