// Stand-ins for the parts of the world the actors call but other folders build: drawing
// into the room, state snapshots, the room's step script and entity references in save
// streams. They record what they are asked to do.
#include "support/actor_doubles.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/tile_sequence_id.h"

namespace corvane::test {

world_calls& recorded_world_calls() {
    static world_calls calls;
    return calls;
}

} // namespace corvane::test

namespace corvane::tessera {

void game::draw_subpixel_bitmap(const view&, const TileSequenceId& id, int x, int y, int frame, int flags,
                                unsigned char alpha) {
    test::recorded_world_calls().bitmaps.push_back({id.tile_set_name, id.tile, x, y, frame, flags | id.flags, alpha});
}

void game::draw_subpixel_bar(const view&, int x, int y, int w, int h, unsigned int colour) {
    test::recorded_world_calls().bars.push_back({x, y, w, h, colour});
}

void game::save_state_snapshot() {
    ++test::recorded_world_calls().snapshots;
}

void Level::run_step_script(int x, int y) {
    test::recorded_world_calls().step_scripts.emplace_back(x, y);
}

serializer& operator<<(serializer& s, const ptr<entity>& e) {
    s.write_object_ptr(e);
    return s;
}

deserializer& operator>>(deserializer& d, ptr<entity>& e) {
    const ptr<object> read = d.read_object_ptr();
    ptr<entity> loaded = ptr_cast<entity>(read);
    if (read && !loaded)
        throw deserializer::error("deserialized object has incorrect type");
    e = loaded;
    return d;
}

} // namespace corvane::tessera
