// Reads one object from a save stream with a sound header (the first input byte picks the
// format version) and arbitrary bytes after it, with every actor kind registered. Only
// the errors the game's save loader expects of a record may leave the load (the stream's
// own, and the runtime error of a missile, particle or item name the game does not know);
// any other is a finding. A loaded room object then plays and draws a
// few steps in a fixed room and writes itself back, which must succeed.
// Run with FUZZ_WRITE_SEEDS=<folder> to write a seed corpus of saved actors, a record of
// every saved actor class and of every monster kind of the game, and stop.
#include "game/actors/beam.h"
#include "game/actors/boat.h"
#include "game/actors/bubble.h"
#include "game/actors/cloud.h"
#include "game/actors/door.h"
#include "game/actors/dragon.h"
#include "game/actors/fire_attack.h"
#include "game/actors/frost_particle.h"
#include "game/actors/lightning.h"
#include "game/actors/missile.h"
#include "game/actors/monster.h"
#include "game/actors/overland_player.h"
#include "game/actors/particle.h"
#include "game/actors/player.h"
#include "game/actors/transfer_point.h"
#include "game/script/deserializer.h"
#include "game/script/save_stream_format.h"
#include "game/script/serializer.h"
#include "game/world/actor_services.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"
#include "support/actor_doubles.h"

#include "game_media_setup.h"
#include "packed_game_content.h"
#include "save_load_errors.h"

#include <boost/filesystem/operations.hpp>

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <exception>
#include <string>
#include <vector>

using namespace corvane::tessera;

namespace {

const char* const stream_id = "savegame";

// A 12 x 8 overland room of 32-pixel cells: a floor of solid cells, a lake, mountains.
std::shared_ptr<Level> fixed_room() {
    static TileSet cells("cells", "");
    static TileMap map("room", "", [](const std::string&) { return std::shared_ptr<TileSet>(); });
    cells.tile_width = 32;
    cells.tile_height = 32;
    map.width = 12;
    map.height = 8;
    map.cells.assign(12 * 8, TileMap::cell{});
    map.tile_set = &cells;
    for (int col = 0; col < 12; ++col)
        map.cells[std::size_t(col + 7 * 12)].bounds = 15;
    for (int col = 4; col < 8; ++col) {
        map.cells[std::size_t(col + 3 * 12)].code = 13;
        map.cells[std::size_t(col + 5 * 12)].code = std::uint8_t(10 + col);
    }
    auto room = std::make_shared<Level>();
    room->map = &map;
    room->flags = Level::overland;
    return room;
}

std::string header(int version) {
    std::string out;
    { serializer s(out, stream_id); }
    const std::size_t at = save_stream_format::tag.size();
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char(std::uint32_t(version) >> (24 - 8 * i) & 0xFF);
    return out;
}

void play(const ptr<entity>& e) {
    game::clear_objects();
    game::add_object(e);
    for (int i = 0; i < 8; ++i) {
        for (const ptr<entity>& o : game::get_objects())
            o->preupdate();
        for (const ptr<entity>& o : game::get_objects())
            o->update();
        for (const ptr<entity>& o : game::get_objects())
            o->draw_subpixel_interpolated(game::get_view(100));
    }
    std::string out;
    serializer s(out, stream_id);
    s.write_object_ptr(e);
    game::clear_objects();
    corvane::test::recorded_world_calls() = {};
}

// A column about to light the next one along the floor.
ptr<entity> spreading_fire() {
    const ptr<FireAttack> fire(new FireAttack(3 * 32 + 16, 7 * 32 - 1, 2));
    fire->age = 11;
    fire->height = 20;
    fire->growth = 5;
    return fire;
}

// A light beam old enough to burn, standing on the floor, where it throws sparks.
ptr<entity> sparking_beam() {
    const ptr<Beam> beam(new Beam(100, 7 * 32 - 16, Beam::light, 4));
    beam->age = 20;
    return beam;
}

// The heroine a step before her ice spell takes effect.
ptr<entity> casting_player() {
    const ptr<Player> p(new Player(100, 160, 2));
    p->cast_state = Player::releasing;
    p->cast_timer = 7;
    p->look = Player::look_up;
    return p;
}

// One monster of each kind the game's files define, named after its file.
std::vector<std::pair<std::string, ptr<entity>>> monster_seeds() {
    std::vector<std::pair<std::string, ptr<entity>>> monsters;
    for (const auto& file : boost::filesystem::directory_iterator(CORVANE_CONTENT_DIR "monsters")) {
        const std::string kind = file.path().stem().string();
        monsters.emplace_back("monster_" + kind, create_monster(5 * 32, 7 * 32 - 20, kind, value(1)));
    }
    return monsters;
}

void write_seeds(const std::string& folder) {
    std::vector<std::pair<std::string, ptr<entity>>> seeds = {
        {"door", create_door(100, 120, 2, 1, true, "first", -7, "second")},
        {"overland_player", create_overland_player(5 * 32 + 16, 2 * 32 + 16, 4, false)},
        {"transfer_point", create_transfer_point(16, 48, 1, {{"a/b", 1}, {"c/d", 2}}, true)},
        {"boat", create_boat(6 * 32 + 16, 3 * 32 + 16)},
        {"dragon", create_dragon(48, 48)},
        {"frost_particle", ptr<entity>(new frost_particle(100, 100, 700, -300, 40, true, 1))},
        {"lightning", ptr<entity>(new lightning(40, 200, 2, 6, 0))},
        {"cloud", ptr<entity>(new cloud(200, 100, 2))},
        {"fire_attack", ptr<entity>(new FireAttack(3 * 32 + 16, 7 * 32 - 1, 2))},
        {"fire_attack_spreading", spreading_fire()},
        {"light_beam_down", sparking_beam()},
        {"fire_beam", ptr<entity>(new Beam(100, 40, Beam::fire, 6))},
        {"player", create_player(100, 160, 6)},
        {"player_casting", casting_player()},
        {"missile", ptr<entity>(new Missile("FLAME_DART", 100, 100, -3, 1, 1))},
        {"missile_underwater", ptr<entity>(new Missile("MINOR_SPARK_0", 5 * 32, 3 * 32 + 16, 2, 0, 2))},
        {"particle", create_particle("gib", 100, 100, 12, -20, ptr<entity>(new Bubble(100, 90)))},
        {"inventory_object", create_inventory_object(100, 100, -1, "GOLD_COIN", 3, 2, -8)},
        {"bubble", ptr<entity>(new Bubble(5 * 32 + 16, 3 * 32 + 16))},
        {"corpse", create_corpse(100, 100, 3, -6, {"beetle", 0, 0}, -1)},
    };
    for (auto& monster : monster_seeds())
        seeds.push_back(std::move(monster));
    for (const auto& [name, e] : seeds) {
        std::string out;
        {
            serializer s(out, stream_id);
            s.write_object_ptr(e);
        }
        const std::string body = out.substr(header(int(save_stream_format::version)).size());
        std::ofstream(folder + "/" + name, std::ios::binary) << char(save_stream_format::version) << body;
    }
    // An older figure: direction only, as version 8 wrote it.
    std::string old;
    {
        serializer s(old, stream_id);
        s.write_unsigned(1);
        s.write_string("overland_player");
        s << 1408 << 640 << -1 << 6;
    }
    std::ofstream(folder + "/overland_player_v8", std::ios::binary) << char(8) << old.substr(header(8).size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Damage is logged; keep the log's standard-error copy quiet.
    std::cerr.setstate(std::ios::badbit);
    game::set_level(fixed_room());
    // Creatures measure their tiles to draw them mirrored: the tile cache needs the media
    // library.
    corvane::fuzz::start_game_media("actor_load_fuzz", false);
    // The item and missile tables the heroine's rules and spells name, and the fonts.
    corvane::fuzz::serve_packed_game_content("actor_load_fuzz");
    // Drawing is recorded, not rendered: the target has no display and tests the actors.
    static const corvane::test::recording_world recording;
    // The seeds are made with the game's tables, which monsters and items name.
    if (const char* folder = std::getenv("FUZZ_WRITE_SEEDS")) {
        write_seeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string in =
        header(data[0] % int(save_stream_format::version + 1)) + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A loaded object may refer to itself; such cycles are never freed, by design.
    const __lsan::ScopedDisabler cycles_are_kept;
    ptr<object> loaded;
    try {
        deserializer d(in, stream_id);
        loaded = d.read_object_ptr();
    } catch (const std::exception& e) {
        if (!corvane::fuzz::is_expected_load_error(e))
            throw;
        return 0;
    }
    if (const ptr<entity> e = ptr_cast<entity>(loaded))
        play(e);
    return 0;
}
