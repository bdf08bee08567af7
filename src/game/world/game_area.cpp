/*
 * Reads area files into cached game_area objects and builds rooms from them on demand. The
 * constructor lexes "areas/<name>.txt" and passes each entry to command, which stores a room's
 * token range, compiles a map-code block into its slot of a 256-entry array, copies another area's
 * scripts, or sets the title. get_area caches areas by name. get_level splits "<area>/<room>",
 * builds the Level from the room's tokens and the area's script array, and caches it. A set of
 * names under construction refuses import cycles, and rooms are dropped when the media library
 * exits.
 */
#include "game/world/game_area.h"

#include "game/script/lexer.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/shell/static_cache.h"
#include "game/world/entry_reader.h"
#include "game/world/generic_compiler.h"
#include "game/world/level.h"
#include "game/world/tile_cache.h"
#include "util/log.h"
#include "util/qstring.h"

#include <set>
#include <stdexcept>

namespace corvane::tessera {

namespace {

using area_cache = static_cache<std::map<std::string, std::shared_ptr<game_area>>, struct area_cache_tag>;
using level_cache = static_cache<std::map<std::string, std::shared_ptr<Level>>, struct level_cache_tag>;

// Areas being read right now: an import of one of them would never end.
std::set<std::string>& areas_under_construction() {
    static std::set<std::string> names;
    return names;
}

// The predefined names of a map-code script's parameters: x, y and flag_id.
const boost::container::vector<qstring>& map_code_parameters() {
    static const boost::container::vector<qstring> names = {qstring(4), qstring(35), qstring(408)};
    return names;
}

// Rooms keep plain pointers to their tile maps, which go when the media library shuts
// down; the rooms go then too, the game's current one included, and are built anew after
// a restart.
void forget_rooms() {
    // The game's current room is cleared before the caches, so it is not left pointing at a room
    // whose tile maps are gone.
    game::set_level(nullptr);
    unload_areas();
}

class construction_mark {
public:
    // Holds the name in the set for this object's lifetime; the destructor erases it even when
    // reading the entries throws.
    explicit construction_mark(const std::string& name) : name_(name) { areas_under_construction().insert(name); }
    ~construction_mark() { areas_under_construction().erase(name_); }
    construction_mark(const construction_mark&) = delete;
    construction_mark& operator=(const construction_mark&) = delete;

private:
    std::string name_;
};

} // namespace

const GenericCompiler& level_compiler() {
    // Built once, on first call; rooms and area scripts share this compiler.
    static const GenericCompiler compiler(false);
    return compiler;
}

game_area::game_area(const std::string& area_name) : name(area_name) {
    const std::string file = "areas/" + area_name + ".txt";
    std::string text;
    data_files.read_text(file, text);
    lex(text, tokens, file);
    // Marked only after the text is read and lexed, so a file that fails there is never in the
    // set.
    const construction_mark mark(area_name);
    token_scanner scanner(tokens);
    read_entries(scanner, [this](token_scanner& entry) { command(entry); });
}

void game_area::command(token_scanner& scanner) {
    const std::string word = scanner.accept_name();
    if (word == "room") {
        const std::string room = scanner.accept_name();
        scanner.accept_symbol(":");
        // The range points into tokens, which is not changed after lexing, so it stays valid for
        // later room building. A repeated room name keeps the last block.
        rooms[room] = scanner.accept_block();
    } else if (word == "on") {
        map_code(scanner);
    } else if (word == "import") {
        import(scanner);
    } else if (word == "name") {
        title = scanner.accept_string();
        scanner.accept_newline();
    } else {
        scanner.raise("not an area command");
    }
}

void game_area::map_code(token_scanner& scanner) {
    scanner.accept_keyword("map_code");
    const int code = scanner.accept_int();
    // The cast also catches negatives: -1 becomes a huge unsigned value and is refused, as is 256.
    if (unsigned(code) > 255)
        scanner.raise("Illegal map code");
    scanner.accept_symbol(":");
    const token_range block = scanner.accept_block();
    // A later block for the same code replaces an earlier one, whether that came from this file or
    // from an import.
    map_code_scripts[std::size_t(code)] = level_compiler()(block.first, block.second, map_code_parameters());
}

void game_area::import(token_scanner& scanner) {
    const std::string other = scanner.accept_name();
    scanner.accept_newline();
    // This covers an area that imports itself and any longer loop back to an area still being
    // read.
    if (areas_under_construction().count(other)) {
        log_error("Area import cycle: '%s'", other);
        return;
    }
    const std::shared_ptr<game_area> source = get_area(other);
    // Only slots where the source has a body are copied. Scripts this area defined earlier are
    // overwritten, and later ones override the import.
    for (std::size_t i = 0; i < map_code_scripts.size(); ++i)
        if (source->map_code_scripts[i].body())
            map_code_scripts[i] = source->map_code_scripts[i];
}

std::shared_ptr<game_area> get_area(const std::string& name) {
    auto& cache = area_cache::get();
    if (const auto found = cache.find(name); found != cache.end())
        return found->second;
    auto area = std::make_shared<game_area>(name);
    // A constructor that throws never reaches this line, so a failed area leaves no entry.
    cache.emplace(name, area);
    return area;
}

void unload_areas() {
    // Rooms go first, before the areas whose script arrays they were built from.
    level_cache::clear();
    area_cache::clear();
}

std::shared_ptr<Level> get_level(const std::string& name) {
    // operator[] adds an empty slot on a miss. An empty slot fails the check below, so a failed
    // build is tried again on the next request.
    std::shared_ptr<Level>& slot = level_cache::get()[name];
    if (slot)
        return slot;
    // "forest/clearing" gives area "forest" and room "clearing"; for "a/b/c" the room is "b/c".
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
        log_error("Level does not exist: '%s'", name);
        return slot;
    }
    const std::shared_ptr<game_area> area = get_area(name.substr(0, slash));
    const std::string room = name.substr(slash + 1);
    const auto found = area->rooms.find(room);
    if (found == area->rooms.end())
        throw std::runtime_error("Room not found in area: '" + room + "'");
    auto level = std::make_shared<Level>(area->name, area->map_code_scripts.data(), token_scanner(found->second));
    // A room without a map is returned empty and left uncached.
    if (!level->map) {
        log_error("Room has no primary layer: '%s'", name);
        return slot;
    }
    // Kept once per start of the media library, however often rooms are built.
    sdl_system::on_exit(&forget_rooms);
    slot = std::move(level);
    return slot;
}

void unload_rooms() {
    unload_areas();
    unload_tile_sets();
}

} // namespace corvane::tessera
