/*
 * Tests for saving and loading the game, on the session fixture's user folder. play_a_while builds
 * a hall with several kinds of objects, a speech bubble, variables, flags and inventory.
 * game::auto_save writes that state, and try_load_saved_game reads it back, with
 * game_access::reset called in between so that what is checked afterwards could only have come
 * from the file. Other tests write streams of older versions, damaged bytes, a pipe, an oversized
 * file and a damaged data pack, then check what loads, what is logged and which backups survive.
 */
#include "game/actors/cloud.h"
#include "game/actors/corpse.h"
#include "game/actors/player.h"
#include "game/world/actor_services.h"
#include "game/world/game_area.h"
#include "game/world/game_state.h"
#include "game/world/inventory.h"
#include "game/world/speech_bubble.h"
#include "game/world/tile_sequence_id.h"
#include "support/damaged_patch.h"

#include "session_fixture.h"
#include "support/log_capture.h"
#include "support/named_pipe.h"
#include "support/old_player_record.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace corvane::tessera::test {
namespace {

using corvane::test::log_capture;
using corvane::test::old_player_record;
using corvane::test::test_entity;

// Holds a played state in the game's globals; each test calls play_a_while or enter_hall itself
// before saving.
class GameSave : public session_fixture {
protected:
    // The hall with a player, a corpse, a cloud (not collidable), a bubble the player
    // speaks and a few variables and flags.
    void play_a_while() {
        // The hall must be entered first, so the objects below are added to a level that already
        // has a player.
        enter_hall();
        // The corpse is kept in the field and also passed to the bubble, so the save has to write
        // a reference from a bubble to an object.
        corpse = ptr<entity>(new Corpse(100, 60, 2, 0, TileSequenceId("meadow", 4, 0), 3));
        game::add_object(corpse);
        // The cloud is the one object here that does not collide, so after a load there is exactly
        // one more object than collidable object.
        game::add_object(ptr<entity>(new cloud(200, 100, 1)));
        // The bubble's speaker is the player, and a test checks that this link still points at the
        // loaded player.
        game::speech_bubbles.push_back(boost::make_shared<speech_bubble>(
            game::get_player(), 0, -8, "Hello", 0xffffff, false, corpse, 7, std::vector<std::string>{"a", "b"}));
        game::var("gold") = 12;
        game::set_level_flag(3, true);
        game::get_inventory().add(item_name_to_num("HEALING_POTION"), 2);
        // 77 is the value the load, the snapshot and the dead-player tests look for.
        game::hp = 77;
    }

    // Gives the dynamic type name of each object in list order, so one comparison checks both the
    // types and the order after a load.
    static std::vector<std::string> class_names() {
        std::vector<std::string> names;
        for (const ptr<entity>& o : game_access::objects())
            names.push_back(typeid(*o).name());
        return names;
    }

    ptr<entity> corpse;
};

TEST_F(GameSave, TheFileIsTheFramedSavegameStream) {
    play_a_while();
    game::auto_save();
    const std::string bytes = saved_bytes();
    ASSERT_GT(bytes.size(), 30u);
    // Reads the first four bytes as a little-endian length. For example, bytes 10 01 00 00 give
    // 0x110 = 272, which must equal the file size minus the four length bytes.
    const std::uint32_t length = std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8 |
                                 std::uint8_t(bytes[2]) << 16 | std::uint32_t(std::uint8_t(bytes[3])) << 24;
    EXPECT_EQ(length, bytes.size() - 4);
    // The string is built with an explicit length of 25 because the literal holds zero bytes,
    // which would otherwise end it early.
    EXPECT_EQ(bytes.substr(4, 25), std::string("ilseas_quest\0\0\0\x14\x08savegame", 25));
}

TEST_F(GameSave, LoadingThenSavingGivesTheSameBytes) {
    play_a_while();
    take_state_snapshot();
    // Holds the file as it stands once the snapshot has been taken.
    const std::string first = saved_bytes();
    const std::vector<std::string> classes = class_names();
    // Clearing the state first means that every value checked below was read from the file.
    game_access::reset();
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    EXPECT_TRUE(game::is_running());
    EXPECT_EQ(class_names(), classes);
    EXPECT_EQ(game::hp, 77);
    EXPECT_EQ(game::var("gold"), 12);
    EXPECT_TRUE(game::get_level_flag(3));
    EXPECT_EQ(game::get_inventory().entries[std::size_t(item_name_to_num("HEALING_POTION"))].count, 2);
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    EXPECT_EQ(game::speech_bubbles[0]->speaker, game::get_player());
    EXPECT_EQ(game_access::level_name(), "town/hall");
    ASSERT_TRUE(game::get_level());
    EXPECT_FALSE(game_access::covered_area().empty());
    // The bytes must match exactly. A field that is read but not written, or written in another
    // order, would change them.
    game::auto_save();
    EXPECT_EQ(saved_bytes(), first);
    // The snapshot came along: it restores the same game.
    game::hp = 5;
    game::load_state_snapshot();
    EXPECT_EQ(game::hp, 77);
}

TEST_F(GameSave, ObjectsThatDoNotCollideStayOutOfTheCollisionListAfterALoad) {
    play_a_while();
    game::auto_save();
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    EXPECT_EQ(game_access::collidable_count() + 1, game_access::object_count());
    for (const ptr<entity>& o : game_access::collidable_objects())
        EXPECT_TRUE(o->is_collidable());
}

TEST_F(GameSave, TheSecondSaveLeavesTheFirstAsTheBackup) {
    play_a_while();
    game::auto_save();
    const std::string first = saved_bytes();
    game::hp = 3;
    game::auto_save();
    // The second save moves the first one to the .bak name, unchanged.
    EXPECT_EQ(get(encode_save_name("Boat's log") + ".bak"), first);
    EXPECT_NE(saved_bytes(), first);
}

TEST_F(GameSave, SavingWithoutARunningGameIsRefused) {
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"no player", [] {}},
        {"over", [] { game::end(); }},
        {"auto-save off", [] { game::disable_auto_save(); }},
    };
    // Each case starts from a fresh hall and then breaks one condition that saving needs.
    for (const auto& c : cases) {
        game_access::reset();
        enter_hall();
        c.make();
        // enter_hall always sets a player, so this case removes it here; its own lambda does
        // nothing.
        if (std::string(c.what) == "no player")
            game_access::set_player(nullptr);
        const log_capture log;
        game::auto_save();
        EXPECT_TRUE(log.has(log_level::error, "Attempt to auto-save game in illegal game state")) << c.what;
        // A refused save must not leave any file behind.
        EXPECT_FALSE(std::filesystem::exists(save_file())) << c.what;
    }
}

TEST_F(GameSave, ASaveWhileDeadHoldsTheSnapshotsState) {
    play_a_while();
    take_state_snapshot();
    game::hp = 0;
    game::var("gold") = 999;
    // The player is dead at this point, so the save holds the snapshot's state (hp 77, gold 12)
    // rather than hp 0 and gold 999.
    game::auto_save();
    game_access::reset();
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    EXPECT_EQ(game::hp, 77);
    EXPECT_EQ(game::var("gold"), 12);
}

TEST_F(GameSave, ADeadPlayerWithoutASnapshotEndsTheGameAndSavesNothing) {
    enter_hall();
    game::hp = 0;
    const log_capture log;
    game::auto_save();
    EXPECT_FALSE(game::is_running());
    EXPECT_FALSE(std::filesystem::exists(save_file()));
    // Ending the game and refusing the save together log exactly one error.
    EXPECT_EQ(log.count(log_level::error), 1u);
}

// An object whose record cannot be written.
class unsaveable : public test_entity {
public:
    using test_entity::test_entity;
    // Throws while the stream is being built, so the test can make a save fail partway.
    void save(serializer&) const override { throw std::runtime_error("no room on the page"); }
};

TEST_F(GameSave, AStreamThatCannotBeBuiltIsLoggedAndKeepsTheOldSave) {
    enter_hall();
    game::auto_save();
    // This first save is made before the unsaveable object is added, so it holds a file that can
    // be built.
    const std::string first = saved_bytes();
    game::add_object(ptr<entity>(new unsaveable(0, 0)));
    const log_capture log;
    game::auto_save();
    EXPECT_TRUE(log.has(log_level::error, "Error writing savegame file: no room on the page"));
    // The failed save must leave the earlier file exactly as it was, and the game keeps running.
    EXPECT_EQ(saved_bytes(), first);
    EXPECT_TRUE(game::is_running());
}

// Field by field as a stream of that version holds them, then an empty snapshot. Players
// go in as records of that version (old_player_record); today's records are those of 12.
std::string old_savegame(int version, const std::vector<ptr<object>>& objects, const ptr<object>& player) {
    // The fields must come in the order the loader reads them for that version. Fields are added
    // from version 8 (a player reference), 13 (activated cells), 17 (overlay text), 18 (area
    // name), 19 (mini-map) and 20; the final empty string is the empty snapshot.
    return stream_of_version("savegame", version, [&](serializer& s) {
        s.write_unsigned(objects.size());
        for (const ptr<object>& o : objects)
            s.write_object_ptr(o);
        s << 5 << 64 << 32;
        s << game::get_inventory();
        s << std::string("town/hall");
        s.write_unsigned(0);
        // A count of one, then a name and a value: the variable gold holds 7, which every
        // old-stream case checks.
        s.write_unsigned(1);
        s << std::string("gold") << 7;
        for (int door = 0; door < 16; ++door)
            s << 0;
        s << 50 << 100 << 20 << 40;
        if (version >= 8)
            s.write_object_ptr(player);
        if (version >= 13) {
            // One activated cell, at (3, 4), which is why versions from 13 on expect one activated
            // cell.
            s.write_unsigned(1);
            s << 3 << 4;
        }
        if (version >= 17)
            s << std::string("Hi") << 0;
        if (version >= 18)
            s << std::string("Tessel Town");
        if (version >= 19) {
            mini_map_data explored;
            explored.set_room("town/hall", 2);
            s << explored;
        }
        if (version >= 20)
            s.write_unsigned(0);
        s << std::string();
    });
}

// A player at pixel (px, 40) whose record holds a value in every field that came later.
ptr<object> old_player(int version, int px) {
    // The loaded x is checked as px * 8, so a player built with 40 is told apart from one built
    // with 80.
    const ptr<Player> p(new Player(px, 40, 2));
    // Every field is given a value other than zero, so a field that a version lacks shows up as 0
    // after the load.
    p->hit_type = 6;
    p->hit_timer = 3;
    p->radiance = 5;
    p->charge_limit = 1;
    p->beam_length = 33;
    p->look = Player::look_down;
    // The wrapper writes the player's record in the layout of the given version.
    return ptr<object>(new old_player_record(p, version));
}

TEST_F(GameSave, OlderStreamsLoadWithoutTheFieldsTheyLack) {
    // Two players, the first named as the player; a stream that names none gives the last.
    const struct {
        int version;
        int player_x;
        int beam_length;
        int radiance;
        std::size_t activated_cells;
        const char* overlay;
        const char* area;
        const char* mini_map_room;
    } cases[] = {
        {7, 80, 0, 0, 0, "", "", ""},
        {8, 40, 0, 0, 0, "", "", ""},
        {9, 40, 0, 0, 0, "", "", ""},
        {10, 40, 33, 0, 0, "", "", ""},
        {11, 40, 33, 0, 0, "", "", ""},
        {12, 40, 33, 5, 0, "", "", ""},
        {13, 40, 33, 5, 1, "", "", ""},
        {16, 40, 33, 5, 1, "", "", ""},
        {17, 40, 33, 5, 1, "Hi", "", ""},
        {18, 40, 33, 5, 1, "Hi", "Tessel Town", ""},
        {19, 40, 33, 5, 1, "Hi", "Tessel Town", "town/hall"},
        {20, 40, 33, 5, 1, "Hi", "Tessel Town", "town/hall"},
    };
    // Version 7 names no player, so the last player (80) is taken. From version 8 on, the named
    // first player (40) is. The other columns become non-empty at the version that adds each
    // field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        game_access::reset();
        // A stale bubble, activated cell and mini-map room are set before each load. The checks
        // then show that a load replaces them: no bubbles, only the stream's cells, and an empty
        // room before version 19.
        game::speech_bubbles.push_back(
            boost::make_shared<speech_bubble>(nullptr, 0, 0, "old", 0, false, nullptr, 0, std::vector<std::string>{}));
        game_access::activated_cells().insert({9, 9});
        game::mini_maps.set_room("town/cellar", 1);
        const ptr<object> first_player = old_player(c.version, 40);
        const ptr<object> last_player = old_player(c.version, 80);
        const ptr<object> corpse(new Corpse(10, 10, 0, 0, TileSequenceId("meadow", 4, 0), -1));
        const ptr<object> drifting(new cloud(200, 100, 1));
        // A name per version, so that no backup of another case stands in for a failed load.
        const std::string name = "old " + std::to_string(c.version);
        write_save_file(at(encode_save_name(name)),
                        old_savegame(c.version, {first_player, corpse, last_player, drifting}, first_player));
        ASSERT_TRUE(try_load_saved_game(name));
        const ptr<Player> player = ptr_cast<Player>(game::get_player());
        ASSERT_TRUE(player);
        EXPECT_EQ(player->x, c.player_x * 8);
        EXPECT_EQ(player->beam_length, c.beam_length);
        EXPECT_EQ(player->radiance, c.radiance);
        EXPECT_EQ(player->hit_timer, 3);
        EXPECT_EQ(player->look, Player::look_down);
        EXPECT_EQ(game_access::object_count(), 4u);
        // Four objects, of which only the cloud does not collide.
        EXPECT_EQ(game_access::collidable_count(), 3u);
        EXPECT_EQ(game_access::activated_cells().size(), c.activated_cells);
        EXPECT_EQ(game_access::overlay_text(), c.overlay);
        EXPECT_EQ(game_access::area_name(), c.area);
        EXPECT_EQ(game::mini_maps.room, c.mini_map_room);
        EXPECT_TRUE(game::speech_bubbles.empty());
        EXPECT_EQ(game::var("gold"), 7);
    }
}

TEST_F(GameSave, AVersionTwelveLoadDoesNotActivateTheCellsUnderTheView) {
    enter_hall();
    const std::string stream = old_savegame(12, {game::get_player()}, game::get_player());
    write_save_file(at(encode_save_name("old")), stream);
    game_access::reset();
    ASSERT_TRUE(try_load_saved_game("old"));
    // A version-12 stream has no cell list, and the load does not fill one from the view.
    EXPECT_TRUE(game_access::activated_cells().empty());
    EXPECT_EQ(game_access::object_count(), 1u);
    // Only cells the view newly covers run their scripts.
    game::fix_view();
    EXPECT_EQ(game_access::object_count(), 1u);
}

TEST_F(GameSave, RecordsWithoutAProperPlayerOrWithEmptyObjectsDoNotLoad) {
    const ptr<entity> corpse(new Corpse(10, 10, 0, 0, TileSequenceId("meadow", 4, 0), -1));
    const ptr<entity> player = create_player(40, 40, 2);
    const struct {
        const char* what;
        int version;
        std::vector<ptr<object>> objects;
        ptr<object> player;
    } cases[] = {
        {"a corpse as the player", 20, {corpse, player}, corpse},
        {"no player", 20, {corpse, player}, nullptr},
        {"an empty object entry", 20, {nullptr, player}, player},
        {"no player among the objects of a stream that names none", 7, {corpse}, nullptr},
    };
    // Each bad record must fail to load, leave the game stopped with no objects and log at least
    // two errors.
    for (const auto& c : cases) {
        game_access::reset();
        write_save_file(at(encode_save_name("bad")), old_savegame(c.version, c.objects, c.player));
        const log_capture log;
        EXPECT_FALSE(try_load_saved_game("bad")) << c.what;
        EXPECT_FALSE(game::is_running()) << c.what;
        EXPECT_EQ(game_access::object_count(), 0u) << c.what;
        EXPECT_GE(log.count(log_level::error), 2u) << c.what;
    }
}

TEST_F(GameSave, DamagedFilesLeaveTheProgramRunningAndTheBackupIsTried) {
    play_a_while();
    game::auto_save();
    const std::string good = saved_bytes();
    const std::string name = encode_save_name("Boat's log");
    std::string flipped = good;
    // Flips every seventh byte from offset 40 on, which leaves the length field whole but damages
    // the body.
    for (std::size_t i = 40; i < flipped.size(); i += 7)
        flipped[i] = char(flipped[i] ^ 0x5A);
    std::string oversized = good;
    // Setting the top byte of the length field makes it claim far more bytes than the file holds.
    oversized[3] = '\x7F';
    // The four damaged forms are: half the file, flipped bytes, an oversized length, and a zero
    // length with no body.
    const std::string damaged[] = {good.substr(0, good.size() / 2), flipped, oversized, std::string("\0\0\0\0", 4)};
    for (const std::string& bytes : damaged) {
        put(name, bytes);
        // The backup is removed so the first attempt has nothing to fall back on and has to fail.
        std::filesystem::remove(at(name + ".bak"));
        game_access::reset();
        {
            const log_capture log;
            EXPECT_FALSE(try_load_saved_game("Boat's log"));
            EXPECT_FALSE(game::is_running());
            EXPECT_TRUE(game::speech_bubbles.empty());
            EXPECT_GE(log.count(log_level::error), 2u);
        }
        // With a good backup in place, the same damaged file now loads through the backup.
        put(name + ".bak", good);
        game_access::reset();
        const log_capture log;
        EXPECT_TRUE(try_load_saved_game("Boat's log"));
        EXPECT_TRUE(game::is_running());
        EXPECT_TRUE(log.contains("Trying the backup of the savegame file: '" + at(name + ".bak") + "'"));
    }
}

// A pipe in the save's place is passed over without waiting for a writer: the backup
// loads, and the game's saves do not replace the pipe.
TEST_F(GameSave, APipeAtTheSavesNameLoadsTheBackup) {
    play_a_while();
    // The second save turns the first into a backup, which is what loads once the pipe replaces
    // the save.
    game::auto_save();
    game::auto_save();
    std::filesystem::remove(save_file());
    const corvane::test::named_pipe pipe(save_file());
    game_access::reset();
    bool loaded = false;
    // false means the load did not block waiting for a writer while it opened the pipe.
    EXPECT_FALSE(pipe.waits_for_a_writer([&loaded] { loaded = try_load_saved_game("Boat's log"); }));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(game::var("gold"), 12);
    const log_capture log;
    bool saved = true;
    // Saving also has to give up at once on the pipe, report failure and leave the pipe where it
    // is.
    EXPECT_FALSE(pipe.waits_for_a_writer([&saved] { saved = game::auto_save(); }));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.has(log_level::error, "Unable to open savegame file for writing"));
    EXPECT_TRUE(std::filesystem::is_fifo(save_file()));
}

// A save that fails to load, its length whole, loads its backup instead; the next save
// then replaces it but keeps that backup, and the save after that backs up the first.
TEST_F(GameSave, ASaveThatFailedToLoadNeverReplacesTheBackupItWasLoadedFrom) {
    play_a_while();
    game::var("gold") = 1;
    // The saves with gold 1 and then gold 2 leave the gold-1 save as the backup.
    game::auto_save();
    game::var("gold") = 2;
    game::auto_save();
    const std::string backup = get(encode_save_name("Boat's log") + ".bak");
    std::string flipped = saved_bytes();
    for (std::size_t i = 40; i < flipped.size(); i += 7)
        flipped[i] = char(flipped[i] ^ 0x5A);
    put(encode_save_name("Boat's log"), flipped);
    game_access::reset();
    // The flipped main file fails to load, so the backup loads and gold reads 1.
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    ASSERT_EQ(game::var("gold"), 1);
    game::var("gold") = 3;
    ASSERT_TRUE(game::auto_save());
    // The backup the game was loaded from is kept, and the unloadable file is moved to its own
    // .unloadable name instead of becoming the backup.
    EXPECT_EQ(get(encode_save_name("Boat's log") + ".bak"), backup);
    EXPECT_EQ(get(encode_save_name("Boat's log") + ".unloadable"), flipped);
    const std::string third = saved_bytes();
    game::var("gold") = 4;
    ASSERT_TRUE(game::auto_save());
    // Once a save loads cleanly, the normal rotation resumes: the third save becomes the backup.
    EXPECT_EQ(get(encode_save_name("Boat's log") + ".bak"), third);
}

// The memory this process held at most while the work ran, beyond what it held before, in
// kB.
long peak_memory_growth_kb(const std::function<void()>& work) {
    // Finds a line such as "VmRSS:    20480 kB". std::stol skips the spaces and stops at " kB",
    // which gives 20480.
    const auto status_kb = [](const std::string& field) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0)
                return std::stol(line.substr(field.size()));
        // A missing field fails the test and counts as 0.
        ADD_FAILURE() << "no " << field << " in /proc/self/status";
        return 0L;
    };
    const long before = status_kb("VmRSS:");
    // Writing 5 there starts the peak anew from what is held now.
    std::ofstream("/proc/self/clear_refs") << "5";
    work();
    // The peak during the work, minus what was resident before it.
    return status_kb("VmHWM:") - before;
}

// A gigabyte at a save's name whose length field says 1000 is refused by its size before its
// body is read: the backup loads, and memory at its peak grows no more than in a normal load.
TEST_F(GameSave, AHugeSaveWithAWrongLengthIsRefusedWithoutBeingRead) {
    play_a_while();
    game::auto_save();
    // Two saves, so a backup exists for the refused file to fall back on.
    game::auto_save();
    game_access::reset();
    const long normal = peak_memory_growth_kb([] { EXPECT_TRUE(try_load_saved_game("Boat's log")); });
    {
        std::ofstream huge(save_file(), std::ios::binary | std::ios::trunc);
        // The bytes E8 03 00 00 read as 1000 in little-endian order.
        huge.write("\xE8\x03\0\0", 4);
    }
    // Extends the file to 1 GiB. The new bytes read as zeros, so only the length field disagrees
    // with the size.
    std::filesystem::resize_file(save_file(), std::uintmax_t(1) << 30);
    game_access::reset();
    const log_capture log;
    bool loaded = false;
    const long huge = peak_memory_growth_kb([&loaded] { loaded = try_load_saved_game("Boat's log"); });
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(log.contains("Error loading savegame file '" + save_file() + "': Error reading savegame file"));
    EXPECT_EQ(game::var("gold"), 12);
    // The 64 * 1024 kB margin allows 64 MB more than a normal load, far less than reading the
    // whole gigabyte would take.
    EXPECT_LT(huge, normal + 64 * 1024) << "a normal load grew by " << normal << " kB";
}

// The pack behind a patch archive whose copy of the hall's area has one stored byte changed,
// so its read fails the checksum; the pack alone again afterwards.
class DamagedArea {
public:
    // The patch archive is written into the test's folder and opened for as long as this object
    // lives.
    explicit DamagedArea(const std::string& folder) : patch_(folder + "/res00p") {
        std::string area;
        // The damaged copy starts from the area as the current data files hold it.
        data_files.read("areas/town.txt", area);
        corvane::test::write_damaged_patch(patch_, "areas/town.txt", area);
        reopen(patch_);
    }
    // Reopening without a patch gives later tests the pack alone again. Copying is deleted so this
    // runs only once.
    ~DamagedArea() { reopen(""); }
    DamagedArea(const DamagedArea&) = delete;
    DamagedArea& operator=(const DamagedArea&) = delete;

private:
    // Rooms are read anew from the archives now open.
    static void reopen(const std::string& patch) {
        // Loaded rooms are dropped first, so the next load reads them again from the archives
        // opened here.
        unload_rooms();
        data_files.clear();
        // The patch is added before the game folder is opened, and the test expects its damaged
        // copy to be the one read.
        if (!patch.empty())
            data_files.add_res_archive(patch);
        open_data_files(CORVANE_GAME_DIR);
    }

    std::string patch_;
};

TEST_F(GameSave, ALoadOverADamagedPackNamesTheMemberThatFailedItsChecksum) {
    play_a_while();
    game::auto_save();
    game_access::reset();
    // The damage is set up after the save, so the save itself was made from a sound pack.
    const DamagedArea damaged(folder());
    const log_capture log;
    EXPECT_FALSE(try_load_saved_game("Boat's log"));
    EXPECT_TRUE(log.contains("Error loading savegame file '" + save_file() +
                             "': Invalid sha512 checksum on file areas/town.txt"));
}

TEST_F(GameSave, ABadSnapshotEndsTheGame) {
    enter_hall();
    // Text that is not a stream at all fails the snapshot load.
    game_access::set_snapshot("not a stream");
    EXPECT_ANY_THROW(game::load_state_snapshot());
    take_state_snapshot();
    std::string snapshot;
    {
        serializer s(snapshot, "state_snapshot");
        // A count of one followed by a null entity: the stream parses, but the record is rejected
        // with deserializer::error, and that ends the game.
        s.write_unsigned(1);
        s << ptr<entity>();
    }
    game_access::set_snapshot(snapshot);
    EXPECT_THROW(game::load_state_snapshot(), deserializer::error);
    EXPECT_FALSE(game::is_running());
}

TEST_F(GameSave, ListingAndErasingUseTheGameUserFolder) {
    enter_hall();
    game::auto_save();
    game::auto_save();
    // A lone backup counts as a saved game; notes.txt does not.
    put(encode_save_name("Only backup") + ".bak", "x");
    put("notes.txt", "x");
    EXPECT_TRUE(game::has_saved_games());
    std::vector<std::string> names;
    for (const listed_save& save : list_saved_games())
        names.push_back(save.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Boat's log", "Only backup"}));
    // Erasing a name removes both its save and its backup, after which no saved games remain.
    game::erase_saved_game("Boat's log");
    game::erase_saved_game("Only backup");
    EXPECT_FALSE(game::has_saved_games());
    EXPECT_FALSE(std::filesystem::exists(save_file() + ".bak"));
}

} // namespace
} // namespace corvane::tessera::test
