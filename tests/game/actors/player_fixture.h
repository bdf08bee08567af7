#pragma once

#include "game/actors/missile.h"
#include "game/actors/player.h"
#include "game/sound/sound.h"
#include "game/world/inventory.h"
#include "game/world/level.h"

#include "game/actors/actor_fixture.h"
#include "support/actor_doubles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera::test {

// Keys of the default keyboard set.
constexpr SDL_Keycode key_left = SDLK_LEFT, key_right = SDLK_RIGHT, key_up = SDLK_UP, key_down = SDLK_DOWN,
                      key_fire = SDLK_LALT, key_jump = SDLK_LCTRL, key_select = SDLK_LSHIFT;

// The heroine in a room built in memory, over the game's content pack, with keys pushed as
// the window would and one input update per step. The room is 20 x 15 cells with a floor
// along row 10 (its top at pixel 320).
class player_fixture : public actor_fixture {
protected:
    static constexpr int floor_row = 10;
    static constexpr int floor_top = floor_row * 32;
    // The position of a player standing on the floor: 48 pixels above the feet.
    static constexpr int standing_y = floor_top - 48;

    player_fixture() : room(20, 15) {
        for (int col = 0; col < 20; ++col)
            room.set_bounds(col, floor_row, 15);
        room.enter();
        Inventory& inventory = game::get_inventory();
        for (inventory_entry& e : inventory.entries)
            e = {};
        inventory.second_ring = -1;
        game::hp = game::mhp = 20;
        game::mp = game::mmp = 0;
    }

    ptr<Player> place(int px, int py, int dir = 2) {
        player = ptr<Player>(new Player(px, py, dir));
        game::add_object(player);
        game_access::set_player(player);
        return player;
    }

    // One step of the game: input, then every object as the session runs them.
    void run(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            step();
            game_access::set_frame(game::get_frame() + 1);
            for (const auto& o : game::get_objects())
                o->preupdate();
            for (const auto& o : game::get_objects())
                if (o->alive)
                    o->update();
        }
    }

    static void give(const char* item, int count = 1) {
        game::get_inventory().entries[std::size_t(item_name_to_num(item))].count = count;
    }
    static void wear(const char* item) {
        give(item);
        game::get_inventory().equip(item_name_to_num(item));
    }

    static std::vector<std::string> sounds() {
        std::vector<std::string> names;
        for (const Sound* s : corvane::test::sounds_played())
            names.push_back(s->name());
        return names;
    }

    static std::vector<std::string> missiles() {
        std::vector<std::string> names;
        for (const auto& o : game::get_objects())
            if (const ptr<Missile> m = ptr_cast<Missile>(o))
                names.push_back(m->info().name);
        return names;
    }

    template <typename T> static int count_of() {
        int n = 0;
        for (const auto& o : game::get_objects())
            n += ptr_cast<T>(o) ? 1 : 0;
        return n;
    }

    Level& level() { return *game::get_level(); }

    corvane::test::recording_world recording;
    corvane::test::test_room room;
    ptr<Player> player;
};

} // namespace corvane::tessera::test
