#pragma once

#include "game/script/script.h"
#include "game/script/token.h"
#include "game/script/token_scanner.h"

#include <boost/container/vector.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace corvane::tessera {

class GenericCompiler;
class Level;

// One area file, "areas/<name>.txt": its title, the scripts of its map codes (its own and
// those it imports) and where each room's block lies in its tokens. Rooms are built from
// their blocks only when first asked for.
class game_area {
public:
    // Reads and parses the file; bad lines are logged and skipped. A missing file raises
    // the data files' not-found error.
    explicit game_area(const std::string& area_name);
    game_area(const game_area&) = delete;
    game_area& operator=(const game_area&) = delete;

    std::array<Script, 256> map_code_scripts;
    boost::container::vector<token> tokens;
    std::map<std::string, token_range> rooms;
    std::string name;
    std::string title;

private:
    void command(token_scanner& scanner);
    void map_code(token_scanner& scanner);
    void import(token_scanner& scanner);
};

// The compiler of room and area scripts.
const GenericCompiler& level_compiler();

// The cached area, loaded on first request; an area that fails to load is not cached.
// An import cycle is refused: the import is logged and skipped.
std::shared_ptr<game_area> get_area(const std::string& name);

// The cached room "<area>/<room>", built on first request. Empty, with an error logged,
// for a name without "/" or a room without a primary layer; a missing area or room
// raises. The first room cached registers with the media library's exit callbacks, which
// forget every room and area, and the game's current room.
std::shared_ptr<Level> get_level(const std::string& name);

// Forgets every cached room and area, so the next request reads its file again. Holders
// of a room keep it.
void unload_areas();

// Empties the room and area caches, then the tile caches, so that the next room asked for
// reads all its files again. For tests and benchmarks only: a room held elsewhere keeps
// itself alive, but not its tile maps.
void unload_rooms();

} // namespace corvane::tessera
