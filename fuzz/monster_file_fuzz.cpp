// Reads any text as a monster file, then makes the kind in a fixed room beside a stand-in
// for the heroine and runs it a few steps: it updates, draws, is hurt, changes state, is
// talked to and saved. Faults must be logged and skipped, never crash or trip a sanitizer.
// Kinds whose blocks would open windows or leave the room are read but not run: those
// built-ins wait for a player at the keyboard.
#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/script/serializer.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"
#include "support/actor_doubles.h"
#include "tile_cache_media.h"

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace corvane::tessera;

namespace {

constexpr int columns = 12;
constexpr int rows = 8;
constexpr int steps = 8;

// A 12 x 8 room of 32-pixel cells: a floor, a ledge, a pool of water, a lava cell and a
// marked cell under the ceiling.
std::shared_ptr<Level> fixed_room() {
    static TileSet cells("cells", "");
    static TileMap map("room", "", [](const std::string&) { return std::shared_ptr<TileSet>(); });
    cells.tile_width = 32;
    cells.tile_height = 32;
    map.width = columns;
    map.height = rows;
    map.cells.assign(columns * rows, TileMap::cell{});
    map.tile_set = &cells;
    const auto at = [](int col, int row) -> TileMap::cell& { return map.cells[std::size_t(col + row * columns)]; };
    for (int col = 0; col < columns; ++col)
        at(col, rows - 1).bounds = 15;
    for (int col = 2; col < 5; ++col)
        at(col, 4).bounds = 15;
    for (int col = 8; col < 11; ++col)
        for (int row = 4; row < rows - 1; ++row)
            at(col, row).flags = 1;
    at(6, rows - 2).flags = 16;
    at(6, 0).flags = 8;
    auto room = std::make_shared<Level>();
    room->map = &map;
    return room;
}

bool opens_windows(const std::string& text) {
    for (const char* name : {"story_box", "play_cutscene", "buy_menu", "sell_menu", "save_game_state", "end_game",
                             "enter_level", "set_room"})
        if (text.find(name) != std::string::npos)
            return true;
    return false;
}

void check_states(const MonsterDesc& desc) {
    for (const auto& state : desc.states) {
        if (!state)
            __builtin_trap();
        if (state->parent ? state->depth != state->parent->depth + 1 : state->depth != 0)
            __builtin_trap();
    }
}

void run(const MonsterDesc& desc) {
    game::add_player(48, 7 * 32 - 16, 2);
    const ptr<Monster> m = create_monster_of(desc, 5 * 32, 6 * 32, -1, 0);
    game::add_object(m);
    for (int i = 0; i < steps; ++i) {
        for (const ptr<entity>& o : game::get_objects())
            o->preupdate();
        for (const ptr<entity>& o : game::get_objects())
            if (o->alive)
                o->update();
        game::num_bosses = 0;
        for (const ptr<entity>& o : game::get_objects()) {
            o->draw_subpixel_interpolated(game::get_view(128));
            o->draw_hud();
        }
        m->take_damage(1 + i, i);
        m->set_state(i * 5);
        m->notify(i, 1);
        m->interact();
    }
    std::string out;
    serializer s(out, "savegame");
    s.write_object_ptr(m);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_media_for_tile_caches();
    game::set_level(fixed_room());
    // Drawing and sounds are recorded, not rendered: the target has no display.
    static const corvane::test::recording_world recording;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MonsterDesc desc;
    read_monster_desc(desc, "fuzz", text, "monsters/fuzz.txt");
    check_states(desc);
    if (opens_windows(text))
        return 0;
    {
        // A script may store a monster in its own fields; such cycles are never freed.
        const __lsan::ScopedDisabler cycles_are_kept;
        run(desc);
        game::clear_objects();
        game::speech_bubbles.clear();
        corvane::test::recorded_world_calls() = {};
    }
    return 0;
}
