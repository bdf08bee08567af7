/*
 * Builds a Level from the tokens of a room block, then draws it, starts it and reacts to its map
 * codes. room_reader handles each command line, filling exits, layers, doors, music, flags and the
 * entry and step scripts; the constructor then records which tiles are door spawns. activate runs
 * the entry script and places the player, activate_tile runs scripts tied to map codes, and draw
 * paints back layers, map, doors, objects and front layers in that order.
 */
#include "game/world/level.h"

#include "game/script/parse_error.h"
#include "game/script/token_scanner.h"
#include "game/shell/config_section.h"
#include "game/shell/settings_file.h"
#include "game/sound/sound.h"
#include "game/world/entity.h"
#include "game/world/game_area.h"
#include "game/world/generic_compiler.h"
#include "game/world/generic_execution_context.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_map.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"
#include "util/log.h"

#include <cstdint>
#include <stdexcept>

namespace corvane::tessera {

namespace {

// Map codes 0x10 to 0x1F mark the spawn tile of the door whose number is in the low four bits.
constexpr int spawn_code = 0x10;

bool is_entry_number(int n) {
    // The unsigned cast turns negatives into huge numbers, so only 0 to 15 pass.
    return std::uint32_t(n) <= 15;
}

int run_entry_step(const Script& script, int value_of_context) {
    // The context has no self object, and its arg variable holds the given value; the script is
    // run with no arguments.
    GenericExecutionContext context(nullptr, value_of_context);
    return script(context, {}).number();
}

// After an entry script has run: the chapter reached is remembered in the settings.
void remember_chapter() {
    const int chapter = game::var("chapter");
    // max_chapter in the settings only ever rises.
    if (chapter > get_max_chapter())
        get_config_section("general").set("max_chapter", std::to_string(chapter));
}

// Reads the words of one room block into a Level.
class room_reader {
public:
    room_reader(Level& room, const std::string& area, token_scanner tokens)
        : room_(room), area_(area), tokens_(std::move(tokens)) {}

    void read() {
        // Blank lines are skipped. A parse error is logged and the rest of its line dropped, so
        // one bad command does not stop the others from being read.
        while (!tokens_.at_end()) {
            if (tokens_.token_is(token::newline)) {
                ++tokens_;
                continue;
            }
            try {
                command();
            } catch (const parse_error& e) {
                corvane::log(log_level::error, e.what());
                tokens_.skip_rest_of_line();
            }
        }
    }

private:
    void command() {
        const std::string word = tokens_.accept_name();
        // An "on" block consumes its own lines, so it returns before the newline that every other
        // command must end with.
        if (word == "on") {
            on_event();
            return;
        }
        if (word == "exit")
            exit();
        else if (word == "layer")
            layer();
        else if (word == "door")
            door();
        else if (word == "entry")
            entry();
        else if (word == "music")
            room_.music = tokens_.accept_name();
        else if (word == "overland")
            room_.flags |= Level::overland;
        else if (word == "wrap_h")
            room_.flags |= Level::wrap_h;
        else if (word == "wrap_v")
            room_.flags |= Level::wrap_v;
        else
            tokens_.raise("Illegal level command: '" + word + "'");
        tokens_.accept_newline();
    }

    level_ref level_reference() {
        const std::string first = tokens_.accept_name();
        level_ref ref;
        // A reference with a slash names the area explicitly; otherwise it is relative to the
        // current area. For example, in area "caves", "hall 2" gives "caves/hall" at entry 2.
        if (tokens_.token_is_symbol("/")) {
            ++tokens_;
            ref.level = first + "/" + tokens_.accept_name();
        } else {
            ref.level = area_.empty() ? first : area_ + "/" + first;
        }
        ref.entry = tokens_.accept_int();
        return ref;
    }

    void exit() {
        static const char* const directions[] = {"left", "right", "up", "down"};
        const std::string dir = tokens_.accept_name();
        const level_ref ref = level_reference();
        // The index order left, right, up, down is the order of the exits array.
        for (int i = 0; i < 4; ++i) {
            if (dir == directions[i]) {
                room_.exits[std::size_t(i)] = ref;
                return;
            }
        }
        tokens_.raise("Invalid exit dir: '" + dir + "'");
    }

    void layer() {
        const std::string name = tokens_.accept_name();
        const std::string type = tokens_.accept_name();
        if (type == "primary") {
            // Only one primary layer is allowed.
            if (room_.map)
                tokens_.raise("multiple primary layers");
            room_.map = get_tile_map(name).get();
            return;
        }
        // Layer type codes are 0 normal, 1 scroll, 2 static_scroll and 3 storm; only non-normal
        // layers read two speeds.
        Level::SecondaryLayer layer;
        if (type == "scroll")
            layer.type = 1;
        else if (type == "static_scroll")
            layer.type = 2;
        else if (type == "storm")
            layer.type = 3;
        else if (type != "normal")
            tokens_.raise("invalid layer type: '" + type + "'\n");
        if (layer.type != 0) {
            layer.speed_x = tokens_.accept_int();
            layer.speed_y = tokens_.accept_int();
        }
        layer.map = get_tile_map(name).get();
        (room_.map ? room_.front_layers : room_.back_layers).push_back(layer);
    }

    int entry_number() {
        const int n = tokens_.accept_int();
        if (!is_entry_number(n))
            tokens_.raise("invalid entry number " + std::to_string(n) + "\n");
        return n;
    }

    void direction_of(int n) {
        const std::string dir = tokens_.accept_name();
        // Direction numbers are those of dir_to_dx and dir_to_dy, where opposites differ by 4, as
        // activate's d ^= 4 relies on: 2 for right, 6 for left.
        if (dir == "right")
            room_.doors[std::size_t(n)].dir = 2;
        else if (dir == "left")
            room_.doors[std::size_t(n)].dir = 6;
        else
            tokens_.raise("door " + std::to_string(n) + ": illegal dir '" + dir + "'\n");
    }

    void door() {
        const int n = entry_number();
        door_record& d = room_.doors[std::size_t(n)];
        d.target = level_reference();
        // Attributes follow the target in any order; the first word that is not a known attribute
        // ends the list.
        while (tokens_.token_is(token::word)) {
            const std::string attribute = tokens_.accept_name();
            if (attribute == "key")
                d.key = tokens_.accept_name();
            else if (attribute == "entry")
                direction_of(n);
            else if (attribute == "pic")
                d.pic = tokens_.accept_int();
            else if (attribute == "no_open")
                d.no_open = true;
            else
                break;
        }
    }

    // An entry without a door shares the doors array, recording only the direction the player
    // faces on arrival.
    void entry() {
        const int n = entry_number();
        direction_of(n);
    }

    void on_event() {
        const std::string event = tokens_.accept_name();
        tokens_.accept_symbol(":");
        // The block is consumed before the event name is checked, so a bad event or compile error
        // is logged here without disturbing the reader's position.
        const token_range block = tokens_.accept_block();
        try {
            Script* target = event == "entry" ? &room_.entry_script : event == "step" ? &room_.step_script : nullptr;
            if (!target)
                throw parse_error(*block.first, "Illegal event name: '" + event + "'");
            *target = level_compiler()(block.first, block.second, {});
        } catch (const parse_error& e) {
            corvane::log(log_level::error, e.what());
        }
    }

    Level& room_;
    const std::string& area_;
    token_scanner tokens_;
};

} // namespace

Level::Level(const std::string& area_name, const Script* scripts, token_scanner tokens) {
    // When given, scripts must hold at least map_code_scripts.size() entries.
    if (scripts)
        std::copy(scripts, scripts + map_code_scripts.size(), map_code_scripts.begin());
    if (!area_name.empty())
        area_title = get_area(area_name)->title;
    room_reader(*this, area_name, std::move(tokens)).read();
    if (!map)
        return;
    for (int y = 0; y < map->height; ++y) {
        for (int x = 0; x < map->width; ++x) {
            const int code = map->get_code(x, y);
            // When several tiles carry the same spawn code, the last one in row order wins.
            if ((code & 0xF0) == spawn_code) {
                doors[std::size_t(code & 0x0F)].spawn_x = x;
                doors[std::size_t(code & 0x0F)].spawn_y = y;
            }
        }
    }
}

int Level::tile_width() const {
    return map && map->tile_set ? map->tile_set->tile_width : 0;
}

int Level::tile_height() const {
    return map && map->tile_set ? map->tile_set->tile_height : 0;
}

void Level::draw(const game::view& v) const {
    for (const SecondaryLayer& layer : back_layers)
        draw_layer(layer, v);
    const bool is_overland = (flags & overland) != 0;
    // Overland maps draw only pass 0 under the objects; other maps draw pass 1 under them and pass
    // 2 over them.
    if (map)
        map->draw_subpixel(v.x, v.y, v.frame, is_overland ? 0 : 1);
    for (int i = 0; i < 16; ++i) {
        const door_record& d = doors[std::size_t(i)];
        // A door is drawn when it has a picture that has not failed to load, and either it never
        // opens or it is still closed.
        if (d.pic >= 0 && !unshown_doors[std::size_t(i)] && (d.no_open || !game::is_door_open(i)))
            draw_door(i, v);
    }
    game::draw_objects(v);
    if (map && !is_overland)
        map->draw_subpixel(v.x, v.y, v.frame, 2);
    for (const SecondaryLayer& layer : front_layers)
        draw_layer(layer, v);
    game::draw_speech_bubbles(v);
}

void Level::draw_door(int i, const game::view& v) const {
    const door_record& d = doors[std::size_t(i)];
    const TileSequenceId door_tile("doors", d.pic, 0);
    const Tile* found = nullptr;
    try {
        found = door_tile.get();
    } catch (const std::out_of_range&) {
    }
    if (!found) {
        // unshown_doors is changed from a const method; once a tile is marked, no further lookups
        // of it are attempted.
        unshown_doors.set(std::size_t(i));
        return;
    }
    // Positions are passed in 1/256-pixel units.
    game::draw_subpixel_bitmap(v, door_tile, d.spawn_x * tile_width() * 256, d.spawn_y * tile_height() * 256,
                               v.frame, 0, 255);
}

namespace {

// The layer's offset for a view coordinate: the layer moves across its own length while
// the view moves across the room's. Products are 64-bit; divisions truncate.
int parallax(int view, int layer_size, int room_size, int screen, bool wraps) {
    if (room_size <= screen)
        return view;
    const std::int64_t d = wraps ? 0 : screen;
    if (room_size - d == 0)
        return view;
    // For example, view 800, a 1280-wide layer, a 2560-wide room and a 640-wide screen without
    // wrapping give d = 640 and (200 * 640 / 1920) * 4 = 264. The result is always a multiple of
    // 4.
    return int(((std::int64_t(view / 4) * (layer_size - d)) / (room_size - d)) * 4);
}

} // namespace

Level::layer_placement Level::place_layer(const SecondaryLayer& layer, const game::view& v) const {
    // Time in 1/256 frames, used to move scrolling layers smoothly.
    const std::int64_t t = std::int64_t(v.frame) * 256 + v.fraction;
    switch (layer.type) {
    case 0:
        if (!map || !layer.map)
            return {v.x, v.y, 0};
        // Normal layers scroll by parallax against a 640 by 480 screen; wrapping rooms use the
        // full length.
        return {parallax(v.x, layer.map->get_width(), map->get_width(), 640, (flags & wrap_h) != 0),
                parallax(v.y, layer.map->get_height(), map->get_height(), 480, (flags & wrap_v) != 0), 0};
    case 1:
        // Scroll layers move relative to the view; static_scroll and storm layers ignore the view
        // entirely.
        return {int(v.x - layer.speed_x * t), int(v.y - layer.speed_y * t), 0};
    default: {
        // A storm lights up for 8 frames of every 256.
        const bool lightning = (v.frame & 0xF8) == 0xF8;
        return {int(-layer.speed_x * t), int(-layer.speed_y * t), layer.type == 3 && !lightning ? 8 : 0};
    }
    }
}

void Level::draw_layer(const SecondaryLayer& layer, const game::view& v) const {
    if (!layer.map)
        return;
    const layer_placement p = place_layer(layer, v);
    layer.map->draw_subpixel(p.x, p.y, v.frame, p.pass);
}

void Level::run_step_script(int x, int y) const {
    if (!step_script.body())
        return;
    // The step script receives the map code under the given tile, or 0 without a map.
    run_entry_step(step_script, map ? map->get_code(x, y) : 0);
}

void Level::activate(int entry) const {
    game::set_area_name(area_title);
    if (entry_script.body()) {
        // The entry script runs before placement, so it can change the overland_* variables that
        // placement reads.
        run_entry_step(entry_script, entry);
        remember_chapter();
    }
    const bool is_overland = (flags & overland) != 0;
    const int tw = tile_width();
    const int th = tile_height();
    if (is_overland && (entry == 0 || entry == 1)) {
        int x = game::var("overland_player_x");
        int y = game::var("overland_player_y");
        int d = game::var("overland_player_dir");
        // Entry 1 turns the stored direction around and starts one tile away. For example, d = 2
        // becomes 6, and the position steps in direction 6.
        if (entry == 1) {
            d ^= 4;
            x += dir_to_dx(d);
            y += dir_to_dy(d);
        }
        game::add_overland_player(x * tw + 16, y * th + 16, d, false);
    } else if (map) {
        int placed = 0;
        const auto place = [&placed]() {
            if (placed++ > 0)
                corvane::log(log_level::error, "During level activation: multiple player spawns");
        };
        for (int y = 0; y < map->height; ++y) {
            for (int x = 0; x < map->width; ++x) {
                const int code = map->get_code(x, y);
                // Overland entries pack data as bits: bits 0 to 7 are the map code to find, (entry
                // >> 7) & 6 gives direction 0, 2, 4 or 6, bit 0x400 starts one tile further in
                // that direction, and bit 0x800 is passed on to add_overland_player. For example,
                // 0x523 searches for code 0x23 with direction 2, starting one tile further.
                if (!is_overland && code == (spawn_code | entry)) {
                    place();
                    game::add_player(x * tw + 16, y * th + 16, doors[std::size_t(entry & 15)].dir);
                } else if (is_overland && code == (entry & 0xFF)) {
                    place();
                    const int d = (entry >> 7) & 6;
                    const int cx = (entry & 0x400) ? x + dir_to_dx(d) : x;
                    const int cy = (entry & 0x400) ? y + dir_to_dy(d) : y;
                    game::add_overland_player(cx * tw + 16, cy * th + 16, d, (entry & 0x800) != 0);
                }
            }
        }
        if (placed == 0)
            corvane::log(log_level::error, "Level activation error: no player spawn");
    }
    game::level_map = map;
}

void Level::activate_tile(int x, int y) const {
    int c = map ? map->get_code(x, y) : 0;
    // Codes 0 to 15 never trigger anything.
    if (c <= 15)
        return;
    // f is the tile's level-flag key; while that flag is set, the tile stays inert.
    const int f = y * 32768 + x * 8;
    if (game::get_level_flag(f))
        return;
    // On non-overland maps, codes 0xC0 and above act only on difficulty 2 and then run the script
    // 0x40 lower; for example, 0xC5 runs the script of 0x85.
    if ((c & 0xC0) == 0xC0 && (flags & overland) == 0) {
        if (game::var("difficulty") != 2)
            return;
        c -= 0x40;
    }
    const Script& script = map_code_scripts[std::size_t(c)];
    if (!script.body()) {
        // Codes 16 to 31 without a script are silently ignored; higher codes without one are
        // logged.
        if (c >= 32)
            log_error("Unsupported map code: 0x%02x", c);
        return;
    }
    const int tw = tile_width();
    const int th = tile_height();
    GenericExecutionContext context(nullptr, 0);
    // The script receives the tile's centre in pixels and the flag key.
    script(context, {value(x * tw + tw / 2), value(y * th + th / 2), value(f)});
}

void Level::play_door_sound(int door, door_sound event) const {
    if (door < 0 || door > 15)
        return;
    const door_record& d = doors[std::size_t(door)];
    if (d.pic < 0)
        return;
    static const char* const door_sounds[] = {"open", "close", "locked"};
    static const char* const portal_sounds[] = {"portal_go", nullptr, "portal_locked"};
    if (event < door_open || event > door_locked)
        return;
    // Doors that never open use the portal sounds, which have no close sound.
    const char* const name = (d.no_open ? portal_sounds : door_sounds)[event];
    // The position assumes 32-pixel tiles, centred on the door's spawn tile.
    if (name)
        game::play_sound_at(get_sound(name), d.spawn_x * 32 + 16, d.spawn_y * 32 + 16, 255);
}

} // namespace corvane::tessera
