// The built content pack as a world a player can cross: a walk over its rooms as their
// data describes them (exits, doors, entry cells, the pick-ups their cells place) from
// the room a new game begins in to the room that ends the story, every place reached
// entered and played headless; then the screens a player meets on the way and the town's
// shop. All of it reads the pack through a recorder, so no file may be missing, and no
// error is logged.
#include "game/actors/inventory_object.h"
#include "game/actors/item_data.h"
#include "game/actors/item_info.h"
#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/app/intro_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/game_clock.h"
#include "game/shell/help_interaction.h"
#include "game/shell/input.h"
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"
#include "game/shell/quit_exception.h"
#include "game/shell/sdl_system.h"
#include "game/shell/settings_file.h"
#include "game/shell/sound_hooks.h"
#include "game/shell/ui_tiles.h"
#include "game/sound/sound_system.h"
#include "game/world/cutscene.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/game_script.h"
#include "game/world/game_session.h"
#include "game/world/game_state.h"
#include "game/world/generic_execution_context.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/save_game_file.h"
#include "game/world/shop_menus.h"
#include "game/world/tile_map.h"
#include "game/world/ui_tile_drawer.h"
#include "core/user_dir.h"
#include "util/exception.h"
#include "util/fs/res_archive.h"

#include "game/script/script.h"
#include "game/script/value.h"
#include "game/shell/ui_fixture.h"
#include "support/dummy_video.h"
#include "support/key_events.h"
#include "support/log_capture.h"
#include "support/pack_game.h"
#include "support/pack_listing.h"
#include "support/user_folder.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using corvane::test::log_capture;

// The pack, noting every name read from it and every name asked for that it lacks.
class recording_archive : public fs::archive {
public:
    explicit recording_archive(const std::string& file) : pack_(file) {}

    using archive::read;
    void read(const std::string& name, std::string& out) override {
        try {
            pack_.read(name, out);
        } catch (const file_not_found&) {
            missing.insert(name);
            throw;
        }
        read_names.insert(name);
    }
    bool exists(const std::string& name) override { return pack_.exists(name); }
    std::vector<std::string> list_files(const std::string& prefix) override { return pack_.list_files(prefix); }
    bool is_open() { return pack_.is_open(); }

    std::set<std::string> read_names;
    std::set<std::string> missing;

private:
    fs::res_archive pack_;
};

// Presses keys in the screens that run their own loops (the loop's sound hook is called
// once before each of their updates): one key of the list every `gap` updates, then the
// last key again and again. Screens that never end stop at the limit.
class key_presser : public sound_control {
public:
    void pause() override {}
    void unpause() override {}
    void configure() override {}
    void update() override {
        if (++looks_ > limit)
            throw std::runtime_error("a screen did not end");
        if (on_look)
            on_look(looks_);
        if (looks_ == 1 && let_go_) {
            corvane::test::push_key(false, *let_go_);
            let_go_.reset();
        }
        if (looks_ % gap == 0) {
            key_ = next_ < keys_.size() ? keys_[next_++] : keys_.back();
            corvane::test::push_key(true, key_);
        } else if (looks_ % gap == 1) {
            corvane::test::push_key(false, key_);
        }
    }

    void use(std::vector<SDL_Keycode> keys, int every = 30) {
        keys_ = std::move(keys);
        gap = every;
        next_ = 0;
        looks_ = 0;
    }
    // The key held when the first screen opens, let go at its first update.
    void let_go_first(SDL_Keycode held) { let_go_ = held; }
    int looks() const { return looks_; }

    int gap = 30;
    int limit = 20000;
    // Called at every look with its count since use().
    std::function<void(int)> on_look;

private:
    std::vector<SDL_Keycode> keys_{SDLK_x};
    std::size_t next_ = 0;
    int looks_ = 0;
    SDL_Keycode key_ = SDLK_x;
    std::optional<SDL_Keycode> let_go_;
};

// A place of the world: a room and the entry it is entered by.
struct place {
    std::string room;
    int entry = 0;
    auto operator<=>(const place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const place& p) {
    return out << p.room << " " << p.entry;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game over the real pack, headless: SDL's dummy video and audio, the screen a
// bitmap, a clock that moves a step at every look, fresh user folders.
class WorldCrossing : public corvane::test::user_folder_test {
protected:
    WorldCrossing() : previous_user_dir_(get_user_dir()) {
        pack = std::make_shared<recording_archive>(std::string(CORVANE_GAME_DIR) + "res/res00");
        EXPECT_TRUE(pack->is_open());
        data_files.add_archive(pack);
        get_user_dir() = folder();
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
        get_config_section("general").set("controller", "keyboard");
        Input::open();
        Input::reset();
        install_ui_tiles();
        sound = std::make_unique<sound_system>();
        game_clock::set_tick_source([this] { return now += 20; });
        set_sound_control(&keys);
        game_access::reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~WorldCrossing() override {
        game_access::reset();
        set_sound_control(nullptr);
        game_clock::set_tick_source(nullptr);
        sound.reset();
        ui_tiles::install(nullptr);
        Input::close();
        get_user_dir() = previous_user_dir_;
    }

    // One step of the running game as the play loop makes it, drawn.
    void play_step() {
        Input::update(nullptr, false);
        game::update();
        if (game::is_running())
            game::draw(game::get_view(128));
    }

    // A fresh game of normal difficulty in Chapter I, named "walk".
    static void fresh_game() {
        game_access::reset();
        game_session::save_name() = "walk";
        game::get_inventory() = Inventory();
        game::hp = game::mhp = 100;
        game::mp = game::mmp = 40;
        game::var("difficulty") = 1;
        game::var("chapter") = 1;
    }

    // The place game.txt's new-game script queues for "Chapter I", the first place of the
    // new-game menu.
    static place first_place() {
        fresh_game();
        game::var("chapter") = 0;
        const game_script script;
        EXPECT_TRUE(script.script());
        if (script.script()) {
            GenericExecutionContext context(nullptr, value(0));
            (*script.script())(context, {});
        }
        const auto [room, entry] = game_access::queued();
        game_access::reset();
        return {room, entry};
    }

    // The items the room's cells place as pick-ups, every cell activated at once.
    static std::set<int> placed_items(const std::string& room) {
        fresh_game();
        const std::shared_ptr<Level> level = get_level(room);
        game::set_level(level);
        const TileMap& map = *level->map;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                level->activate_tile(x, y);
        std::set<int> items;
        for (const ptr<entity>& o : game::get_objects())
            if (const auto* pick_up = dynamic_cast<const InventoryObject*>(o.get()))
                items.insert(pick_up->item);
        game_access::reset();
        return items;
    }

    // Enters the place in a fresh game; false when entering ended the story.
    bool enter(const place& p) {
        std::filesystem::remove(completed_path());
        fresh_game();
        keys.use({SDLK_x});
        game::enter_level(p.room, p.entry);
        if (!game::is_running()) {
            EXPECT_TRUE(std::filesystem::exists(completed_path())) << "the game ended without its end at " << p;
            return false;
        }
        take_state_snapshot();
        return true;
    }

    // 100 steps, then save, load and save again: both saves hold the same bytes.
    void play_and_reload(const place& p) {
        for (int i = 0; i < 100 && game::is_running(); ++i)
            play_step();
        ASSERT_TRUE(game::is_running()) << p;
        game::auto_save();
        const std::string saved = file_text(save_file_path("walk"));
        ASSERT_FALSE(saved.empty()) << p;
        load_saved_game("walk");
        ASSERT_TRUE(game::is_running()) << p;
        game::auto_save();
        EXPECT_EQ(file_text(save_file_path("walk")), saved) << p;
    }

    static std::string completed_path() { return corvane::get_user_dir() + "completed.txt"; }

    // The first monster of the kind in the room.
    static ptr<entity> monster_of_kind(const std::string& kind) {
        for (const ptr<entity>& o : game::get_objects())
            if (const auto* m = dynamic_cast<const Monster*>(o.get()); m && m->kind().name == kind)
                return o;
        return nullptr;
    }

    // Up, as a player talks to what she stands at, let go when a window opens; the keys go
    // to the windows that follow, one every 150 steps, long enough for any window's text to
    // be typed out first.
    void talk(std::vector<SDL_Keycode> window_keys) {
        keys.use(std::move(window_keys), 150);
        keys.let_go_first(SDLK_UP);
        corvane::test::push_key(true, SDLK_UP);
        play_step();
    }

    void expect_clean(const log_capture& log) {
        EXPECT_TRUE(pack->missing.empty()) << "missing: " << joined(pack->missing);
        EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>());
        std::cout << "names read: " << joined(pack->read_names) << "\n";
    }

    static std::string joined(const std::set<std::string>& names) {
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : " ") + name;
        return out;
    }

    std::shared_ptr<recording_archive> pack;
    std::unique_ptr<sdl_system> sdl;
    std::unique_ptr<sound_system> sound;
    key_presser keys;
    std::uint32_t now = 100000;
    test::presenting_screen screen;

private:
    std::string previous_user_dir_;
};

// Where a place leads: its exits and the doors whose cells are in the room, each with
// the key it needs (empty: none).
struct passage {
    place to;
    std::string key;
    std::string how;
};

std::vector<passage> passages_of(const Level& room) {
    static const char* const sides[] = {"exit left", "exit right", "exit up", "exit down"};
    std::vector<passage> out;
    for (int i = 0; i < 4; ++i)
        if (!room.exits[std::size_t(i)].level.empty())
            out.push_back({{room.exits[std::size_t(i)].level, room.exits[std::size_t(i)].entry}, "", sides[i]});
    for (int i = 0; i < 16; ++i) {
        const door_record& door = room.doors[std::size_t(i)];
        if (!door.target.level.empty() && door.spawn_x >= 0)
            out.push_back({{door.target.level, door.target.entry}, door.key, "door " + std::to_string(i)});
    }
    return out;
}

std::vector<std::string> cutscene_names() {
    return corvane::test::text_file_names("cutscenes/");
}

// The rooms the cutscenes show with their "level" command.
std::set<std::string> rooms_shown_by_cutscenes() {
    std::set<std::string> rooms;
    for (const std::string& name : cutscene_names()) {
        std::istringstream lines(data_files.read("cutscenes/" + name + ".txt"));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string command;
            std::string room;
            if (words >> command >> room && command == "level")
                rooms.insert(room);
        }
    }
    return rooms;
}

// The walk: breadth first over (place, keys held), a key held from the first room on
// the route whose cells place it.
class world_walk {
public:
    using keys_of_room = std::function<std::set<int>(const std::string&)>;
    explicit world_walk(keys_of_room keys_placed) : keys_placed_(std::move(keys_placed)) {}

    struct state {
        place at;
        std::set<int> held;
        auto operator<=>(const state&) const = default;
    };

    // Returns the first state at which the story ended, if any; every place reached is
    // handed to the visitor once, which answers false where the story ends. The walk goes
    // on past the end, to reach every place.
    template <typename Visit> std::optional<state> run(const place& start, Visit visit) {
        std::optional<state> ending;
        std::deque<state> queue{held_at({start, {}})};
        std::set<state> seen{queue.front()};
        std::set<place> ends;
        while (!queue.empty()) {
            const state s = queue.front();
            queue.pop_front();
            if (reached.insert(s.at).second && !visit(s.at))
                ends.insert(s.at);
            if (ends.count(s.at)) {
                if (!ending)
                    ending = s;
                continue;
            }
            for (const passage& p : passages_of(*get_level(s.at.room))) {
                check(s.at, p);
                if (!p.key.empty() && !s.held.count(item_name_to_num(p.key)))
                    continue;
                const state next = held_at({p.to, s.held});
                if (seen.insert(next).second) {
                    came_from.emplace(next, std::make_pair(s, p));
                    queue.push_back(next);
                }
            }
        }
        return ending;
    }

    // The route to a state, one line a passage, with the keys it took up on the way.
    std::vector<std::string> route_to(state s) const {
        std::vector<std::string> lines{describe(s)};
        for (auto found = came_from.find(s); found != came_from.end(); found = came_from.find(s)) {
            const auto& [from, how] = found->second;
            lines.insert(lines.begin(), describe(from) + " --" + how.how + (how.key.empty() ? "" : " (" + how.key + ")") + "->");
            s = from;
        }
        return lines;
    }

    std::set<place> reached;

private:
    // The state on arrival: the keys this room places join those held.
    state held_at(state s) {
        for (const int item : keys_placed_(s.at.room))
            s.held.insert(item);
        return s;
    }

    static void check(const place& from, const passage& p) {
        const std::shared_ptr<Level> target = get_level(p.to.room);
        ASSERT_TRUE(target) << from << " " << p.how << " leads to a missing room " << p.to;
        ASSERT_TRUE(p.to.entry >= 0 && p.to.entry < 16) << from << " " << p.how;
        EXPECT_GE(target->doors[std::size_t(p.to.entry)].spawn_x, 0)
            << from << " " << p.how << " leads to " << p.to << ", which has no cell 0x" << std::hex
            << 0x10 + p.to.entry;
        if (!p.key.empty()) {
            EXPECT_NO_THROW(item_name_to_num(p.key)) << from << " " << p.how << " needs an unknown item";
        }
    }

    std::string describe(const state& s) const {
        std::ostringstream out;
        out << s.at;
        if (!keys_placed_(s.at.room).empty())
            out << " (a key is placed here)";
        return out.str();
    }

    keys_of_room keys_placed_;
    std::map<state, std::pair<state, passage>> came_from;
};

TEST_F(WorldCrossing, FromTheFirstRoomEveryPlaceLeadsOnAndARouteReachesTheEnd) {
    const log_capture log;
    const place start = first_place();
    ASSERT_FALSE(start.room.empty()) << "game.txt queues no room";
    // The items that open a door somewhere, and the rooms that place them.
    std::set<int> key_items;
    for (const std::string& room : corvane::test::room_names())
        for (const door_record& door : get_level(room)->doors)
            if (!door.key.empty())
                key_items.insert(item_name_to_num(door.key));
    std::map<std::string, std::set<int>> keys_placed;
    world_walk walk([&](const std::string& room) {
        if (!keys_placed.count(room)) {
            std::set<int>& keys = keys_placed[room];
            for (const int item : placed_items(room))
                if (key_items.count(item))
                    keys.insert(item);
        }
        return keys_placed[room];
    });
    int entered = 0;
    const auto ending = walk.run(start, [&](const place& p) {
        ++entered;
        if (!enter(p))
            return false;
        play_and_reload(p);
        return true;
    });
    ASSERT_TRUE(ending) << "no route from " << start << " reaches a room that ends the game";
    std::cout << "route:\n";
    for (const std::string& line : walk.route_to(*ending))
        std::cout << "  " << line << "\n";
    std::cout << "places entered: " << entered << "\n";
    EXPECT_EQ(file_text(completed_path()), data_files.read("completed.txt"));

    std::set<std::string> rooms_reached;
    for (const place& p : walk.reached)
        rooms_reached.insert(p.room);
    const std::set<std::string> shown = rooms_shown_by_cutscenes();
    for (const std::string& room : corvane::test::room_names())
        EXPECT_TRUE(rooms_reached.count(room) || shown.count(room)) << room << " is neither reached nor shown";
    expect_clean(log);
}

TEST_F(WorldCrossing, TheScreensOnTheWayReadOnlyWhatThePackHolds) {
    const log_capture log;
    // The title: its menu opened, then "Quit", the last entry.
    keys.use({SDLK_x, SDLK_UP, SDLK_x}, 80);
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    // The help, page by page, closed with the menu key.
    keys.use({SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_ESCAPE}, 80);
    show_help(0);
    // Every cutscene, its speech and story boxes moved on by the fire key.
    const std::vector<std::string> cutscenes = cutscene_names();
    for (const char* name : {"intro", "chapter1a", "chapter1b", "chapter2", "chapter3", "chapter4", "chapter5",
                             "chapter6", "chapter7", "conclusion"})
        EXPECT_NE(std::find(cutscenes.begin(), cutscenes.end(), name), cutscenes.end()) << name;
    for (const std::string& name : cutscenes) {
        keys.use({SDLK_x});
        play_cutscene(name, false);
    }

    // In the first room: the inventory, the shop's two windows, then death.
    ASSERT_TRUE(enter(first_place()));
    Inventory& inventory = game::get_inventory();
    inventory.add(item_name_to_num("GOLD_COIN"), 200);
    inventory.add(item_name_to_num("HEALING_POTION"), 2);
    inventory.add(item_name_to_num("RING_SPEED"), 1);
    keys.use({SDLK_RIGHT, SDLK_DOWN, SDLK_ESCAPE}, 80);
    inventory.menu();
    keys.use({SDLK_DOWN, SDLK_ESCAPE}, 80);
    buy_menu(inventory, {"HEALING_POTION", "MANA_POTION", "RING_SPEED"});
    keys.use({SDLK_DOWN, SDLK_ESCAPE}, 80);
    EXPECT_TRUE(sell_menu(inventory));
    // Death: any key opens the menu, whose first entry, "Try again", goes back to the
    // snapshot taken on entering.
    game::hp = 0;
    corvane::test::push_key(true, SDLK_x);
    Input::update(nullptr, false);
    corvane::test::push_key(false, SDLK_x);
    keys.use({SDLK_x}, 80);
    game::update();
    EXPECT_GT(keys.looks(), 0);
    EXPECT_TRUE(game::is_running());
    EXPECT_EQ(game::hp, 100);
    expect_clean(log);
}

// Every cutscene of the entries that the title's chapter menu enables now.
std::set<std::string> scenes_offered() {
    const menu offered = chapter_menu();
    std::set<std::string> names;
    for (int entry = 0; entry < int(offered.items.size()); ++entry)
        if (offered.items[std::size_t(entry)]->selectable())
            names.insert(chapter_cutscenes(entry).begin(), chapter_cutscenes(entry).end());
    return names;
}

// A new game of each chapter the new-game menu offers, then the way on into the next
// chapter's first room: the in-game menu's title names the chapter the heroine is in, the
// new game plays the scenes that open its chapter and the way on those that open the next,
// her rooms unlock that chapter in the title's chapter menu and no later one, and after
// each step every scene the chapter menu offers has played in these games, taken in order
// as one player's (the title plays "intro" before its menu opens). The story's last room
// plays and unlocks the conclusion.
TEST_F(WorldCrossing, ANewGameOfEachChapterIsInThatChapterAndUnlocksItsScenes) {
    const log_capture log;
    const struct {
        const char* title;
        std::set<std::string> opening;
        place next;
        std::set<std::string> next_opening;
    } chapters[] = {
        {"Chapter I - Normal", {"chapter1a", "chapter1b"}, {"grove/den", 1}, {"chapter2"}},
        {"Chapter II - Normal", {"chapter2"}, {"tunnels/cellar", 0}, {"chapter3"}},
        {"Chapter III - Normal", {"chapter3"}, {"tunnels/deep", 0}, {"chapter4"}},
        {"Chapter IV - Normal", {"chapter4"}, {"hill/slope", 0}, {"chapter5"}},
        {"Chapter V - Normal", {"chapter5"}, {"hill/ridge", 0}, {"chapter6"}},
        {"Chapter VI - Normal", {"chapter6"}, {"hill/summit", 0}, {"chapter7"}},
        {"Chapter VII - Normal", {"chapter7"}, {"hill/lantern", 0}, {"conclusion"}},
    };
    std::set<std::string> seen{"intro"};
    // The scenes read from the pack since the last call, all of them seen from then on.
    const auto played = [&] {
        std::set<std::string> names;
        for (const std::string& name : cutscene_names())
            if (pack->read_names.count("cutscenes/" + name + ".txt"))
                names.insert(name);
        pack->read_names.clear();
        seen.insert(names.begin(), names.end());
        return names;
    };
    const auto expect_offered_seen = [&](const std::string& after) {
        for (const std::string& name : scenes_offered())
            EXPECT_TRUE(seen.count(name)) << "\"" << name << "\" is offered after " << after << " before it played";
    };
    const int count = int(std::size(chapters));
    for (int k = 0; k < count; ++k) {
        const auto& chapter = chapters[k];
        get_config_section("general").set("max_chapter", "");
        keys.use({SDLK_x});
        played();
        ASSERT_TRUE(corvane::test::pack_game::begin("walk", k)) << chapter.title;
        EXPECT_EQ(game_session::in_game_menu_title(), chapter.title);
        EXPECT_EQ(get_max_chapter(), k + 1) << chapter.title;
        EXPECT_EQ(played(), chapter.opening) << chapter.title;
        expect_offered_seen(std::string("a new game of ") + chapter.title);

        game::enter_level(chapter.next.room, chapter.next.entry);
        EXPECT_EQ(played(), chapter.next_opening) << chapter.next;
        if (k + 1 < count) {
            EXPECT_EQ(game_session::in_game_menu_title(), chapters[k + 1].title);
            EXPECT_EQ(get_max_chapter(), k + 2) << chapter.next;
        }
        expect_offered_seen(chapter.next.room);
    }
    EXPECT_FALSE(game::is_running());
    EXPECT_EQ(get_max_chapter(), 8);
    get_config_section("general").set("max_chapter", "");
    expect_clean(log);
}

// A quit (the window closed, a termination signal) while a room's scene plays, at its
// first, a middle and its last update: the game ends without saving the room it was
// entering, so its save is the one made as it left the room before, with that room's
// objects; loaded, the way on enters the room again and plays the scene. The den's scene
// opens Chapter II; the tower's conclusion ends the story. No failure is logged.
TEST_F(WorldCrossing, AQuitDuringARoomsSceneKeepsTheSaveFromBeforeTheRoom) {
    const struct {
        place before;
        place room;
        const char* scene;
        int chapter_before;
    } routes[] = {
        {{"forest/glade", 0}, {"grove/den", 1}, "chapter2", 1},
        {{"hill/summit", 0}, {"hill/lantern", 0}, "conclusion", 7},
    };
    for (const auto& route : routes) {
        // The looks of a whole run of the scene, entered from a running game: the first
        // and the last at which it holds the game's auto-save off.
        ASSERT_TRUE(enter(route.before)) << route.before;
        game::queue_level(route.room.room, route.room.entry);
        int first = 0;
        int last = 0;
        keys.use({SDLK_x});
        keys.on_look = [&](int look) {
            if (game_access::auto_save_disabled()) {
                first = first ? first : look;
                last = look;
            } else if (last != 0) {
                corvane::test::push_quit();
            }
        };
        try {
            game::run();
        } catch (const quit_exception&) {
        }
        keys.on_look = nullptr;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_LT(0, first) << route.scene;
        ASSERT_LT(first, last) << route.scene;
        // Pushed at a look, a quit arrives at the input of the next update.
        for (const int quit_look : {first - 1, (first + last) / 2, last - 1}) {
            const std::string when = std::string(route.scene) + " at look " + std::to_string(quit_look);
            ASSERT_TRUE(enter(route.before)) << when;
            const std::size_t objects = game::get_objects().size();
            game::queue_level(route.room.room, route.room.entry);
            keys.use({SDLK_x});
            keys.on_look = [quit_look](int look) {
                if (look == quit_look)
                    corvane::test::push_quit();
            };
            const log_capture log;
            bool quit = false;
            try {
                game::run();
            } catch (const quit_exception& e) {
                quit = true;
                EXPECT_FALSE(e.game_unsaved) << when;
            }
            keys.on_look = nullptr;
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            ASSERT_TRUE(quit) << when;
            EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>()) << when;

            game_access::reset();
            ASSERT_TRUE(try_load_saved_game("walk")) << when;
            EXPECT_EQ(game_access::level_name(), route.before.room) << when;
            EXPECT_EQ(game::var("chapter"), route.chapter_before) << when;
            EXPECT_EQ(game::get_objects().size(), objects) << when;
            pack->read_names.clear();
            std::filesystem::remove(completed_path());
            keys.use({SDLK_x});
            game::queue_level(route.room.room, route.room.entry);
            play_step();
            EXPECT_TRUE(pack->read_names.count("cutscenes/" + std::string(route.scene) + ".txt")) << when;
            if (game::is_running())
                EXPECT_EQ(game_access::level_name(), route.room.room) << when;
            else
                EXPECT_TRUE(std::filesystem::exists(completed_path())) << when;
        }
    }
}

// The town's shop: the gold coins the first room places buy from the merchant standing in
// it, talked to with up, through her menu and the buy window; she buys back through the
// sell window.
TEST_F(WorldCrossing, TheFirstRoomsCoinsBuyFromItsMerchantWhoBuysBack) {
    const log_capture log;
    ASSERT_TRUE(enter(first_place()));
    play_step();
    const int coin = item_name_to_num("GOLD_COIN");
    const int potion = item_name_to_num("HEALING_POTION");
    const int price = get_item_info(potion).value;
    Inventory& inventory = game::get_inventory();
    // The heroine stands on each pile of coins in turn until she has picked it up.
    for (const ptr<entity>& o : game::get_objects()) {
        const auto* pile = dynamic_cast<const InventoryObject*>(o.get());
        if (!pile || pile->item != coin)
            continue;
        for (int i = 0; i < 20 && pile->alive && game::get_player(); ++i) {
            game::get_player()->set_x(pile->x / 8);
            game::get_player()->set_y(pile->y / 8);
            play_step();
        }
        EXPECT_FALSE(pile->alive) << "the coins at " << pile->x / 8 << ", " << pile->y / 8;
    }
    const int coins = inventory.entries[std::size_t(coin)].count;
    ASSERT_GE(coins, price);

    // Back from the forest, she walks right up to the merchant by the way out.
    game::enter_level("town/hall", 1);
    ASSERT_TRUE(game::is_running());
    play_step();
    const ptr<entity> merchant = monster_of_kind("merchant");
    const ptr<entity> heroine = game::get_player();
    ASSERT_TRUE(merchant && heroine);
    corvane::test::push_key(true, SDLK_RIGHT);
    for (int i = 0; i < 50 && !check_collision(*heroine, *merchant); ++i)
        play_step();
    corvane::test::push_key(false, SDLK_RIGHT);
    play_step();
    ASSERT_TRUE(check_collision(*heroine, *merchant));

    // "Buy", the first of her wares, then the window closed.
    talk({SDLK_x, SDLK_x, SDLK_ESCAPE});
    EXPECT_GE(keys.looks(), 3 * 150);
    EXPECT_EQ(inventory.entries[std::size_t(potion)].count, 1);
    EXPECT_EQ(inventory.entries[std::size_t(coin)].count, coins - price);
    // "Sell", the potion, then the window closed.
    talk({SDLK_DOWN, SDLK_x, SDLK_x, SDLK_ESCAPE});
    EXPECT_GE(keys.looks(), 4 * 150);
    EXPECT_EQ(inventory.entries[std::size_t(potion)].count, 0);
    EXPECT_EQ(inventory.entries[std::size_t(coin)].count, coins - price + price / 2);
    expect_clean(log);
}

} // namespace
} // namespace corvane::tessera
