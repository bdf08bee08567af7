// Stand-ins for the actors the world calls that are not built yet: monsters and the
// player. They note what they were asked in actors().
#include "support/world_doubles.h"

#include "game/script/deserializer.h"
#include "game/world/actor_services.h"
#include "game/world/entity.h"
#include "support/test_entity.h"

namespace corvane::test {

actor_record& actors() {
    static actor_record record;
    return record;
}

void actor_record::clear() {
    *this = actor_record();
}

namespace {

template <typename... Args> void note(const std::string& what, const Args&... args) {
    std::string line = what;
    ((line += " " + std::string(args)), ...);
    actors().calls.push_back(line);
}

std::string n(int v) {
    return std::to_string(v);
}

tessera::ptr<tessera::entity> made(int x, int y, int flag_id) {
    tessera::ptr<tessera::entity> e(new test_entity(x, y, flag_id));
    actors().made.push_back(e);
    return e;
}

} // namespace

} // namespace corvane::test

namespace corvane::tessera {

ptr<entity> create_monster(int x, int y, int flag_id, const std::string& type, value argument) {
    test::note("create_monster", test::n(x), test::n(y), test::n(flag_id), type, argument.to_string());
    return test::made(x, y, flag_id);
}

ptr<entity> create_player(int x, int y, int dir) {
    test::note("create_player", test::n(x), test::n(y), test::n(dir));
    return test::made(x, y, -1);
}

void player_entered(entity&) {
    test::note("player_entered");
}

// The test entity the player stand-in makes plays the player.
bool is_player(const entity& object) {
    return dynamic_cast<const test::test_entity*>(&object) != nullptr;
}

} // namespace corvane::tessera
