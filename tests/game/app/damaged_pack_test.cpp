// The built pack with one member damaged at a time, through a patch archive whose copy of
// the member fails its checksum: the game that reads the member must log an error line that
// names it. Each game runs in a child process forked from a test that has loaded nothing,
// so every cache starts empty and the member is read afresh, as after a new start.
#include "game/actors/item_data.h"
#include "game/actors/missile_data.h"
#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/actors/particle_types.h"
#include "game/shell/data_files.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/sdl_system.h"
#include "game/shell/settings_file.h"
#include "game/shell/singleton_helper.h"
#include "game/shell/sound_hooks.h"
#include "game/shell/ui_tiles.h"
#include "game/sound/music.h"
#include "game/sound/sound.h"
#include "game/sound/sound_system.h"
#include "game/world/cutscene.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/game_script.h"
#include "game/world/game_state.h"
#include "game/world/level.h"
#include "game/world/mini_map_pictures.h"
#include "game/world/save_game_file.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_set.h"
#include "game/world/ui_tile_drawer.h"
#include "util/exception.h"
#include "util/fs/compound_archive.h"
#include "util/fs/res_archive.h"
#include "util/logger.h"

#include "game/shell/ui_fixture.h"
#include "support/damaged_patch.h"
#include "support/dummy_video.h"
#include "support/key_events.h"
#include "support/pack_game.h"
#include "support/pack_listing.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera::damaged_pack {
namespace {

const std::string save_name = "played";
const std::string played_stage = "the played game";
const std::string reader_stage = "its reader";
// The text of the error that a draw from a damaged tile set raises.
const std::string out_of_range = "vector::at out of range";

std::string pack_file() {
    return std::string(CORVANE_GAME_DIR) + "res/res00";
}

std::string contents_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The data files as the game opens them, the patch (if any) before the pack, noting every
// name asked of them.
class noting_archive : public fs::archive {
public:
    explicit noting_archive(const std::string& patch) {
        if (!patch.empty())
            files_.add_res_archive(patch);
        files_.add_res_archive(pack_file());
    }

    using archive::read;
    void read(const std::string& name, std::string& out) override {
        asked.insert(name);
        files_.read(name, out);
    }
    bool exists(const std::string& name) override { return files_.exists(name); }
    std::vector<std::string> list_files(const std::string& prefix) override { return files_.list_files(prefix); }

    std::set<std::string> asked;

private:
    fs::compound_archive files_;
};

// The texts of the lines logged at err and above.
class error_lines : public logger {
public:
    error_lines() { set_ready(true); }
    ~error_lines() override { set_ready(false); }
    void log(log_level level, const std::string& line) override {
        if (level < log_level::error)
            return;
        const std::size_t text = line.find("] ") + 2;
        texts.push_back(line.substr(text, line.size() - text - 1));
    }
    std::vector<std::string> texts;
};

// In every window and scene the game opens: lets go of the walk and taps the fire key
// every few looks, so each moves on. A screen that never ends stops at the limit.
class fire_presser : public sound_control {
public:
    void pause() override {}
    void unpause() override {}
    void configure() override {}
    void update() override {
        if (++looks_ > 6000)
            throw std::runtime_error("a screen did not end");
        if (looks_ % 20 == 0) {
            corvane::test::push_key(false, SDLK_RIGHT);
            corvane::test::push_key(true, SDLK_x);
        } else if (looks_ % 20 == 1) {
            corvane::test::push_key(false, SDLK_x);
        }
    }

private:
    int looks_ = 0;
};

// A room and the entry a game enters it by.
struct room_entry {
    std::string room;
    int entry = 0;
};

// The game of a child process over the data files, headless: SDL's dummy video and audio,
// the screen a bitmap, a clock that moves a step at every look, the fire key tapped in
// every window. It is never shut down: the child's end skips every shut-down.
class headless_game {
public:
    static const headless_game& start(const std::string& patch, const std::string& user_folder) {
        return *new headless_game(patch, user_folder);
    }

    // The frame the play loop shows, then its next step: the loop draws first.
    static void play_step() {
        game::draw(game::get_view(128));
        Input::update(nullptr, false);
        game::update();
    }

    // The saved game loaded as the title's menu loads it, then a step standing and a
    // few of a walk to the right with a jump.
    static void play_the_saved_game() {
        load_saved_game(save_name);
        if (game::is_running())
            play_step();
        corvane::test::push_key(true, SDLK_RIGHT);
        corvane::test::push_key(true, SDLK_x);
        for (int i = 0; i < 8 && game::is_running(); ++i)
            play_step();
        corvane::test::push_key(false, SDLK_x);
        corvane::test::push_key(false, SDLK_RIGHT);
    }

    // Enters the room from the saved game and plays a step there.
    static void enter(const room_entry& r) {
        if (!game::is_running())
            load_saved_game(save_name);
        game::enter_level(r.room, r.entry);
        if (game::is_running())
            play_step();
    }

    std::shared_ptr<noting_archive> files;

private:
    headless_game(const std::string& patch, const std::string& user_folder)
        : files(std::make_shared<noting_archive>(patch)) {
        setenv("XDG_DATA_HOME", (user_folder + "/home").c_str(), 1);
        corvane::test::use_dummy_video();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        data_files.clear();
        data_files.add_archive(files);
        get_user_dir() = user_folder;
        sdl_ = std::make_unique<sdl_system>();
        get_config_section("general").set("controller", "keyboard");
        Input::open();
        Input::reset();
        install_ui_tiles();
        sound_ = std::make_unique<sound_system>();
        game_clock::set_tick_source([this] { return now_ += 20; });
        set_sound_control(&keys_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    std::unique_ptr<sdl_system> sdl_;
    std::unique_ptr<sound_system> sound_;
    fire_presser keys_;
    std::uint32_t now_ = 100000;
    test::presenting_screen screen_;
};

// The first tile a set has; 0 when it has none.
int first_tile(const std::string& set_name) {
    const std::shared_ptr<TileSet> set = get_tile_set(set_name);
    int n = 0;
    while (set->holds(n) && !set->find_tile(n))
        ++n;
    return set->holds(n) ? n : 0;
}

// Reads the member through the game's own loader of its kind, where the game's use of it
// begins; a tile set is drawn from as the windows and the title draw theirs.
void read_as_the_game_does(const std::string& member) {
    const std::size_t slash = member.find('/');
    const std::string folder = slash == std::string::npos ? "" : member.substr(0, slash);
    const std::string file = member.substr(slash + 1);
    const std::string stem = file.substr(0, file.find('.'));
    if (folder == "tilesets")
        ui_tiles::draw(stem, first_tile(stem), 0, 0, 0);
    else if (folder == "maps")
        get_tile_map(stem);
    else if (folder == "areas")
        get_area(stem);
    else if (folder == "monsters")
        get_monster_desc(stem);
    else if (folder == "cutscenes")
        play_cutscene(stem, false);
    else if (folder == "sounds")
        get_sound(stem)->play(255, 255);
    else if (folder == "music")
        music::play(music::get(stem));
    else if (folder == "minimaps")
        get_mini_map_pictures(stem);
    else if (folder == "fonts")
        file.ends_with(".fnt") ? get_font(stem, 8) : get_font(file, 16);
    else if (member == "game.txt")
        game_script();
    else if (member == "items.txt")
        get_item_data();
    else if (member == "missiles.txt")
        get_missile_data();
    else if (member == "particles.txt")
        singleton_helper<particle_types>::get();
    else if (member == "version.txt")
        get_version_string();
    else
        throw std::logic_error("the test has no reader for " + member);
}

// What one game does: play the saved game for a few steps (or not), enter the rooms, then
// read the members still unread through their kind's loader: the damaged one, or every one
// when none is damaged.
struct plan {
    std::string damaged;
    bool play = false;
    std::vector<room_entry> rooms;
};

// What a game did: the stage that first read each member, and the error lines.
struct outcome {
    std::map<std::string, std::string> first_read_in;
    std::vector<std::string> errors;
    bool finished = false;

    std::vector<std::string> lines_with(const std::string& text) const {
        std::vector<std::string> found;
        std::copy_if(errors.begin(), errors.end(), std::back_inserter(found),
                     [&](const std::string& e) { return e.find(text) != std::string::npos; });
        return found;
    }
    std::size_t lines_naming(const std::string& member) const { return lines_with(member).size(); }
};

// A failure that leaves a stage is logged as the program's outermost handler logs it,
// where the program would end.
template <typename Stage> void run_stage(const Stage& stage) {
    try {
        stage();
    } catch (...) {
        log_current_exception();
    }
}

// The child's side: the game of the plan, in the user folder; what it did goes to results.
void play(const plan& p, const std::string& user_folder, const std::string& results) {
    std::cerr.setstate(std::ios::badbit);
    std::ofstream out(results, std::ios::binary);
    std::string patch;
    if (!p.damaged.empty()) {
        patch = user_folder + "/res00p";
        corvane::test::write_damaged_patch(patch, p.damaged, fs::res_archive(pack_file()).read(p.damaged));
    }
    error_lines errors;
    const headless_game& game = headless_game::start(patch, user_folder);
    std::set<std::string> noted;
    const auto note = [&](const std::string& stage) {
        for (const std::string& name : game.files->asked)
            if (noted.insert(name).second)
                out << "read " << name << "\t" << stage << "\n";
    };
    if (p.play) {
        run_stage(headless_game::play_the_saved_game);
        note(played_stage);
    }
    for (const room_entry& r : p.rooms) {
        run_stage([&r] { headless_game::enter(r); });
        note("room " + r.room);
    }
    for (const std::string& member : game.files->list_files(""))
        if (!noted.count(member) && (p.damaged.empty() || member == p.damaged)) {
            run_stage([&member] { read_as_the_game_does(member); });
            note(reader_stage);
        }
    // An engine error's text runs over several lines.
    for (std::string text : errors.texts) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        out << "error " << text << "\n";
    }
    out << "end\n";
}

template <typename Action> pid_t start_child(Action action) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            action();
        } catch (...) {
            log_current_exception();
        }
        ::_exit(0);
    }
    return child;
}

outcome outcome_in(const std::string& results) {
    outcome o;
    std::istringstream lines(contents_of(results));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("read ")) {
            const std::size_t tab = line.find('\t');
            o.first_read_in[line.substr(5, tab - 5)] = line.substr(tab + 1);
        } else if (line.starts_with("error ")) {
            o.errors.push_back(line.substr(6));
        } else if (line == "end") {
            o.finished = true;
        }
    }
    return o;
}

class DamagedPack : public ::testing::Test, public corvane::test::temp_folder {
protected:
    // A new game of Chapter I with one monster of every kind in the pack beside the heroine,
    // a step played and saved; and each room that an exit or a door leads to, with the
    // first entry one leads to.
    std::vector<room_entry> make_the_saved_game() const {
        std::filesystem::create_directories(at("made"));
        const pid_t child = start_child([this] {
            headless_game::start("", at("made"));
            if (!corvane::test::pack_game::begin(save_name))
                return;
            const ptr<entity> heroine = game::get_player();
            int dx = 40;
            for (const std::string& kind : corvane::test::text_file_names("monsters/")) {
                game::add_object(create_monster(heroine->x / 8 + dx, heroine->y / 8, kind, value(1000)));
                dx += 24;
            }
            headless_game::play_step();
            game::auto_save();
            std::map<std::string, int> entries;
            for (const std::string& room : corvane::test::room_names()) {
                const std::shared_ptr<Level> level = get_level(room);
                for (const level_ref& exit : level->exits)
                    entries.emplace(exit.level, exit.entry);
                for (const door_record& door : level->doors)
                    entries.emplace(door.target.level, door.target.entry);
            }
            entries.erase("");
            std::ofstream rooms(at("rooms"));
            for (const auto& [room, entry] : entries)
                rooms << room << " " << entry << "\n";
        });
        int status = 0;
        ::waitpid(child, &status, 0);
        std::vector<room_entry> rooms;
        std::istringstream lines(contents_of(at("rooms")));
        for (room_entry r; lines >> r.room >> r.entry;)
            rooms.push_back(r);
        return rooms;
    }

    // Runs the plans two games at a time, each in a user folder of its own holding the save.
    std::vector<outcome> play_all(const std::vector<plan>& plans) {
        const std::string save = at("made") + "/" + encode_save_name(save_name);
        std::vector<outcome> outcomes(plans.size());
        std::vector<std::string> folders(plans.size());
        std::map<pid_t, std::size_t> running;
        for (std::size_t next = 0; next < plans.size() || !running.empty();) {
            if (next < plans.size() && running.size() < 2) {
                const std::string folder = at("game" + std::to_string(games_++));
                std::filesystem::create_directories(folder);
                std::filesystem::copy_file(save, folder + "/" + encode_save_name(save_name));
                const plan& p = plans[next];
                folders[next] = folder;
                running[start_child([&p, folder] { play(p, folder, folder + "/results"); })] = next++;
                continue;
            }
            int status = 0;
            const pid_t done = ::waitpid(-1, &status, 0);
            const std::size_t index = running.at(done);
            running.erase(done);
            outcomes[index] = outcome_in(folders[index] + "/results");
        }
        return outcomes;
    }

private:
    int games_ = 0;
};

TEST_F(DamagedPack, EveryMemberThatFailsItsChecksumIsNamedByTheGameThatReadsIt) {
    const std::vector<room_entry> rooms = make_the_saved_game();
    ASSERT_TRUE(std::filesystem::exists(at("made") + "/" + encode_save_name(save_name)));
    ASSERT_FALSE(rooms.empty());
    const std::vector<std::string> members = fs::res_archive(pack_file()).list_files("");

    // The whole pack: the saved game played, every room entered, every member read and
    // nothing logged. Each member is then damaged in a game of the stage that read it first.
    const outcome whole = play_all({{"", true, rooms}}).at(0);
    ASSERT_TRUE(whole.finished);
    EXPECT_EQ(whole.errors, std::vector<std::string>());
    std::map<std::string, room_entry> room_stages;
    for (const room_entry& r : rooms)
        room_stages["room " + r.room] = r;
    std::vector<plan> plans;
    std::vector<std::string> stages;
    for (const std::string& member : members) {
        const auto stage = whole.first_read_in.find(member);
        ASSERT_NE(stage, whole.first_read_in.end()) << member << " is never read";
        plan p{member, stage->second == played_stage, {}};
        if (room_stages.count(stage->second))
            p.rooms.push_back(room_stages.at(stage->second));
        plans.push_back(p);
        stages.push_back(stage->second);
    }
    const auto played = std::count(stages.begin(), stages.end(), played_stage);
    const auto by_reader = std::count(stages.begin(), stages.end(), reader_stage);
    std::cout << members.size() << " members, first read by the played game: " << played
              << ", by entering a room: " << std::ptrdiff_t(members.size()) - played - by_reader
              << ", by their kind's reader: " << by_reader << "\n";

    const std::vector<outcome> damaged = play_all(plans);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const std::string& member = plans[i].damaged;
        const outcome& o = damaged[i];
        const std::string seen = member + " (" + stages[i] + "): " + ::testing::PrintToString(o.errors);
        EXPECT_TRUE(o.finished) << seen;
        EXPECT_GE(o.lines_naming(member), 1u) << seen;
        if (member.starts_with("tilesets/")) {
            // Reported once on loading and, though drawn on every frame, at most once for a tile
            // past the empty set; the error that a draw raises names the member again.
            const std::string set = member.substr(9, member.find('.') - 9);
            EXPECT_EQ(o.lines_with("Unable to read file '" + member + "'").size(), 1u) << seen;
            EXPECT_LE(o.lines_with("Attempted to access out-of-bounds tile: " + set + ":").size(), 1u) << seen;
            for (const std::string& raised : o.lines_with(out_of_range))
                EXPECT_NE(raised.find(member), std::string::npos) << seen;
        }
    }
    // The sets that the title or every room draws still raise that error, which ends the game
    // where nothing catches it.
    for (const std::string set : {"border", "misc16x16", "status_bars"}) {
        const std::string member = "tilesets/" + set + ".tessera_tileset";
        const auto i = std::size_t(std::find(members.begin(), members.end(), member) - members.begin());
        ASSERT_LT(i, members.size()) << member;
        EXPECT_FALSE(damaged[i].lines_with(out_of_range).empty())
            << member << ": " << ::testing::PrintToString(damaged[i].errors);
    }
}

} // namespace
} // namespace corvane::tessera::damaged_pack
