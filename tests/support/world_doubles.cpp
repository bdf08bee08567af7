// Stand-ins for the parts of the game the world calls but other folders build: the
// inventory and the actors' entities and windows. They note what they
// were asked in actors().
#include "support/world_doubles.h"

#include "game/script/deserializer.h"
#include "game/world/actor_services.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/inventory.h"
#include "game/world/tile_sequence_id.h"
#include "support/test_entity.h"

#include <algorithm>
#include <stdexcept>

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

using test::actors;

Inventory::Inventory() : entries(actors().item_names.size()) {}

void Inventory::add(int item, int count) {
    inventory_entry& e = entries.at(std::size_t(item));
    e.count = std::min(e.count + count, 999);
    if (e.equipped && e.count <= 0)
        e.equipped = false;
}

void Inventory::equip(int item) {
    test::note("equip", actors().item_names.at(std::size_t(item)));
    entries.at(std::size_t(item)).equipped = true;
}

void Inventory::unequip(int item) {
    test::note("unequip", actors().item_names.at(std::size_t(item)));
    entries.at(std::size_t(item)).equipped = false;
}

void Inventory::auto_equip(int item) {
    const int position = actors().equip_positions.at(std::size_t(item));
    if (position < 0)
        return;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].equipped && actors().equip_positions[i] == position)
            return;
    equip(item);
}

bool Inventory::use(int) {
    return false;
}

std::string Inventory::get_equipped_name(int) const {
    return {};
}

void Inventory::draw_item(int, int, int, int) {}

void Inventory::menu() {}

int item_name_to_num(const std::string& name) {
    const auto& names = actors().item_names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        throw std::runtime_error("Illegal item name: '" + name + "'");
    return int(found - names.begin());
}

Inventory& game::get_inventory() {
    static Inventory inventory;
    return inventory;
}

ptr<entity> create_monster(int x, int y, int flag_id, const std::string& type, value argument) {
    test::note("create_monster", test::n(x), test::n(y), test::n(flag_id), type, argument.to_string());
    return test::made(x, y, flag_id);
}

ptr<entity> create_corpse(int x, int y, int x_speed, int y_speed, const TileSequenceId& appearance, int flag_id) {
    test::note("create_corpse", test::n(x), test::n(y), test::n(x_speed), test::n(y_speed),
               appearance.tile_set_name, test::n(appearance.tile), test::n(flag_id));
    return test::made(x, y, flag_id);
}

ptr<entity> create_inventory_object(int x, int y, int flag_id, const std::string& item, int count, int x_speed,
                                    int y_speed) {
    item_name_to_num(item);
    test::note("create_inventory_object", test::n(x), test::n(y), test::n(flag_id), item, test::n(count),
               test::n(x_speed), test::n(y_speed));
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

void play_cutscene(const std::string& name, bool skippable) {
    test::note("play_cutscene", name, skippable ? "true" : "false");
}

void buy_menu(Inventory&, const std::vector<std::string>& item_names) {
    std::string names;
    for (const std::string& name : item_names)
        names += " " + name;
    test::note("buy_menu" + names);
}

bool sell_menu(Inventory&) {
    test::note("sell_menu");
    return actors().has_sellable;
}

} // namespace corvane::tessera
