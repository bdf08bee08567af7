/*
 * Tests save names and save files in the game's user folder, which game_user_folder points at a
 * temporary folder for each test. A name is checked, then encoded into a file name ending in the
 * savegame suffix, and decoded back when saves are listed. A save file is the stream after its
 * length in four little-endian bytes. Writing goes to a fresh file named target.new. plus 16
 * lowercase hex digits, which then replaces the save. The old save becomes the .bak backup, or the
 * .unloadable copy when asked. The fresh-name source and the save-file hook are global, so each
 * test that sets them relies on the fixture's destructor to clear them.
 */
#include "game/world/save_game_file.h"

#include "game/shell/data_files.h"
#include "util/fs/fresh_file.h"

#include "support/log_capture.h"
#include "support/named_pipe.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// The ending every save file name and backup name is built on.
const std::string suffix = ".ilseas_quest_savegame";

// Valid names are 1 to 32 characters from the set tested below, and may not begin with a hyphen or
// a space. Any slash, underscore or non-ASCII byte makes a name invalid; a leading digit is fine.
TEST(SaveName, ValidNames) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Boat's log", true}, {"a-b", true},           {"9 lives.", true},         {std::string(32, 'x'), true},
        {"", false},          {std::string(33, 'x'), false}, {"-x", false},        {" x", false},
        {"a/b", false},       {"a_b", false},          {"\xC3\xA9t\xC3\xA9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_valid_save_name(c.name), c.valid) << c.name;
}

// These are letters, digits, space, apostrophe, hyphen and period; byte 0x80 is refused like any
// other non-ASCII byte.
TEST(SaveName, TheEntryLetsThroughTheCharactersOfNames) {
    for (const char c : std::string("aZ09 '-."))
        EXPECT_TRUE(is_save_name_char(c)) << c;
    for (const char c : std::string("/_\\:\t\x80"))
        EXPECT_FALSE(is_save_name_char(c)) << c;
}

// An apostrophe encodes as "-0", a space as "_" and a hyphen as "--"; everything else stays.
// "Boat's log" becomes "Boat-0s_log" plus the suffix.
TEST(SaveName, EncodingAndDecoding) {
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"Boat's log", "Boat-0s_log"}, {"a-b", "a--b"}, {"x.y", "x.y"}, {"a-", "a--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_save_name(c.name), c.file + suffix);
        EXPECT_EQ(decode_save_name(c.file + suffix), c.name);
    }
    // Lenient forms that no encoder writes still decode.
    EXPECT_EQ(decode_save_name("a-z" + suffix), "a-z");
    EXPECT_EQ(decode_save_name("a-" + suffix), "a-");
}

// Rejected: "-1" as an escape, an empty name before the suffix, a leading hyphen, 33 characters,
// no suffix, and a suffix that is not at the end. The handler checks the message and rethrows so
// that EXPECT_THROW still sees the exception.
TEST(SaveName, IllegalFileNames) {
    for (const std::string& file : {"x-1y" + suffix, suffix, "-x" + suffix, std::string(33, 'a') + suffix,
                                   std::string("Boat"), "Boat" + suffix + ".bak"})
        EXPECT_THROW(
            try { decode_save_name(file); } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Illegal savegame file name");
                throw;
            },
            std::runtime_error)
            << file;
}

// The game's user folder is a fresh temporary folder while the test lives.
class game_user_folder : public corvane::test::temp_folder {
public:
    // get_user_dir returns a reference. The constructor keeps the old folder and points the game
    // at this temporary one, and the destructor puts the old folder back.
    game_user_folder() : previous_(get_user_dir()) { get_user_dir() = folder(); }
    ~game_user_folder() { get_user_dir() = previous_; }

private:
    std::string previous_;
};

class SaveFileTest : public ::testing::Test, public game_user_folder {
protected:
    // For example, "first" becomes the bytes 05 00 00 00 followed by "first", lowest byte first.
    static std::string framed(const std::string& stream) {
        const auto n = static_cast<unsigned int>(stream.size());
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((n >> (8 * i)) & 0xFF);
        return out + stream;
    }

    // The fresh-name source and the save hook are global, so they are cleared here to keep them
    // from reaching later tests.
    ~SaveFileTest() override {
        fs::set_fresh_name_source(nullptr);
        set_save_file_hook(nullptr);
    }

    // Fresh files take their random parts from the list, in order.
    static void name_fresh_files(std::vector<std::uint64_t> parts) {
        // A fresh file asking for more names than were listed makes vector::at throw
        // std::out_of_range.
        fs::set_fresh_name_source([parts, next = std::size_t(0)]() mutable { return parts.at(next++); });
    }
    // For example, part 0xA gives target.new.000000000000000a: sixteen zero-padded lowercase hex
    // digits.
    static std::string fresh_name(const std::string& target, std::uint64_t part) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(part));
        return target + ".new." + hex;
    }

    // Comparing inodes shows a file was renamed rather than copied; a failed stat leaves the
    // zero-initialised value.
    static ino_t inode(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_ino;
    }

    const std::string file = save_file_path("Boat's log");
    const std::string file_name = encode_save_name("Boat's log");
};

// The first write has nothing to back up. The second makes the first the backup, and no fresh file
// stays behind.
TEST_F(SaveFileTest, TheFileIsTheStreamAfterItsLittleEndianLengthAndTheOldSaveBecomesTheBackup) {
    EXPECT_EQ(file, at("Boat-0s_log" + suffix));
    write_save_file(file, "first");
    EXPECT_EQ(get("Boat-0s_log" + suffix), framed("first"));
    EXPECT_FALSE(std::filesystem::exists(backup_path(file)));
    write_save_file(file, "second");
    EXPECT_EQ(read_save_file(file), "second");
    EXPECT_EQ(read_save_file(backup_path(file)), "first");
    EXPECT_EQ(entries(), (std::vector<std::string>{file_name, file_name + ".bak"}));
}

// Every fresh name is part 7, and a folder already holds that name, so no fresh file opens. The
// write fails and logs, and the first save stays.
TEST_F(SaveFileTest, ANewFileThatCannotBeMadeLeavesTheSaveUntouched) {
    write_save_file(file, "first");
    // Every name the writer tries is taken.
    fs::set_fresh_name_source([] { return std::uint64_t(7); });
    std::filesystem::create_directory(at(fresh_name(file_name, 7)));
    const corvane::test::log_capture log;
    EXPECT_FALSE(write_save_file(file, "second"));
    EXPECT_TRUE(log.has(log_level::error, "Unable to open savegame file for writing"));
    EXPECT_EQ(read_save_file(file), "first");
}

// Two writers of one save never share a fresh file, whatever process ids they have: a
// name that exists is never opened, and a link at it is never followed.
TEST_F(SaveFileTest, AFreshNameThatIsTakenOrALinkIsPassedOver) {
    write_save_file(file, "first");
    put("elsewhere", "not a save's");
    std::filesystem::create_symlink(at("elsewhere"), at(fresh_name(file_name, 1)));
    name_fresh_files({2});
    fs::fresh_file other_writer(file);
    ASSERT_TRUE(other_writer.is_open());
    ASSERT_EQ(other_writer.write("the other game's"), fs::synced_write_result::done);

    name_fresh_files({1, 2, 3, 4});
    EXPECT_TRUE(write_save_file(file, "second"));
    EXPECT_EQ(read_save_file(file), "second");
    EXPECT_EQ(get("elsewhere"), "not a save's");
    EXPECT_TRUE(std::filesystem::is_symlink(at(fresh_name(file_name, 1))));
    EXPECT_EQ(get(fresh_name(file_name, 2)), "the other game's");
    // The other game's save goes ahead as well.
    EXPECT_TRUE(other_writer.replace_target());
    EXPECT_EQ(get(file_name), "the other game's");
}

// A save killed part-way leaves its fresh files; the next save removes them unless their
// writer still runs, and leaves every other file alone.
TEST_F(SaveFileTest, ASaveRemovesTheFreshFilesOfWritersThatAreGone) {
    const std::string other = encode_save_name("Other");
    const std::string left_behind[] = {fresh_name(file_name, 0xA), fresh_name(other, 0xB),
                                       fresh_name(other + ".bak", 0xC), other + ".new.1234", other + ".new"};
    for (const std::string& name : left_behind)
        put(name, "cut short");
    const std::string kept[] = {"notes.new.1", other + ".new.xyz", encode_save_name("A.ilseas quest savegame.new"),
                                "config.new"};
    for (const std::string& name : kept)
        put(name, "kept");
    name_fresh_files({0xD});
    fs::fresh_file running_writer(save_file_path("Running"));
    ASSERT_TRUE(running_writer.is_open());
    fs::set_fresh_name_source(nullptr);

    EXPECT_TRUE(write_save_file(file, "saved"));
    for (const std::string& name : left_behind)
        EXPECT_FALSE(on_disk(name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(get(name), "kept") << name;
    EXPECT_TRUE(on_disk(std::filesystem::path(running_writer.path()).filename()));
}

// Whatever fails, a whole backup stays: it is replaced only by a whole copy of the save,
// and only once that copy is on disk.
TEST_F(SaveFileTest, TheBackupIsReplacedOnlyByAWholeSave) {
    const struct {
        const char* what;
        std::function<void()> damage;
        bool saves;
    } cases[] = {
        {"the save cut to half", [this] { put(file_name, framed("second").substr(0, 5)); }, true},
        {"the save's length past its end", [this] { put(file_name, framed("second") + "more"); }, true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(file);
        write_save_file(file, "first");
        write_save_file(file, "second");
        ASSERT_EQ(read_save_file(backup_path(file)), "first");
        c.damage();
        const corvane::test::log_capture log;
        EXPECT_EQ(write_save_file(file, "third"), c.saves) << c.what;
        EXPECT_EQ(read_save_file(backup_path(file)), "first") << c.what;
        EXPECT_TRUE(log.has_starting(log_level::error, "Error backing up savegame file: ")) << c.what;
        if (c.saves) {
            EXPECT_EQ(read_save_file(file), "third") << c.what;
        }
    }
}

// The hook fails the backup_written step. The old backup stays, the save still succeeds, and no
// leftover of the failed backup remains.
TEST_F(SaveFileTest, ABackupThatFailsPartWayKeepsTheOldOneAndTheSaveGoesAhead) {
    write_save_file(file, "first");
    write_save_file(file, "second");
    set_save_file_hook([](fs::file_step step) { return step != fs::file_step::backup_written; });
    const corvane::test::log_capture log;
    EXPECT_TRUE(write_save_file(file, "third"));
    EXPECT_TRUE(log.has_starting(log_level::error, "Error backing up savegame file: "));
    EXPECT_EQ(read_save_file(file), "third");
    EXPECT_EQ(read_save_file(backup_path(file)), "first");
    EXPECT_EQ(entries(), (std::vector<std::string>{file_name, file_name + ".bak"}));
}

// A save that is a link to a file elsewhere (a synced folder, say) keeps being that link:
// the new save, its backup and the fresh files go beside the link's target.
TEST_F(SaveFileTest, ASaveThatIsALinkIsWrittenBesideItsTarget) {
    const corvane::test::temp_folder synced;
    const struct {
        const char* what;
        std::function<void()> link;
    } cases[] = {
        {"an absolute link",
         [&] { std::filesystem::create_symlink(synced.at("Boat.save"), file); }},
        {"a relative link to a relative link",
         [&] {
             std::filesystem::create_symlink(synced.at("Boat.save"), at("hop"));
             std::filesystem::create_symlink("hop", file);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(synced.at("Boat.save"));
        std::filesystem::remove_all(synced.at("Boat.save.bak"));
        std::filesystem::remove(file);
        std::filesystem::remove(at("hop"));
        c.link();
        EXPECT_EQ(real_save_path(file), synced.at("Boat.save")) << c.what;
        EXPECT_TRUE(write_save_file(file, "first")) << c.what;
        EXPECT_TRUE(write_save_file(file, "second")) << c.what;
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.what;
        EXPECT_EQ(read_save_file(file), "second") << c.what;
        EXPECT_EQ(read_save_file(synced.at("Boat.save.bak")), "first") << c.what;
        EXPECT_EQ(synced.entries(), (std::vector<std::string>{"Boat.save", "Boat.save.bak"})) << c.what;
        EXPECT_FALSE(on_disk(file_name + ".bak")) << c.what;
    }
}

// Killed writers leave fresh files beside the file a link leads to, whatever its name:
// the next save there removes them, and leaves a running writer's and other files' own.
// That folder is the player's: names that only look like fresh files (the forms earlier
// versions wrote, hex of other lengths) are the player's files and keep their bytes.
TEST_F(SaveFileTest, ASaveThroughALinkRemovesOnlyTheGamesFreshFilesLeftBesideItsTarget) {
    const corvane::test::temp_folder synced;
    std::filesystem::create_symlink(synced.at("data.sav"), file);
    EXPECT_TRUE(write_save_file(file, "first"));
    const std::string left_by_killed_writers[] = {"data.sav.new.00000000000000a1", "data.sav.bak.new.00000000000000b2",
                                                  encode_save_name("Other") + ".new.00000000000000d4"};
    for (const std::string& left : left_by_killed_writers)
        synced.put(left, "left by a killed writer");
    const std::string players_own[] = {"data.sav.new",
                                       "data.sav.new.bad",
                                       "data.sav.new.deadbeef",
                                       "data.sav.new.1234",
                                       "data.sav.bak.new",
                                       "data.sav.new.00000000000000A1",
                                       "other.sav.new.00000000000000c3",
                                       encode_save_name("Other") + ".new",
                                       encode_save_name("Other") + ".new.77"};
    for (const std::string& own : players_own)
        synced.put(own, "the player's " + own);
    const fs::fresh_file running(synced.at("data.sav"));
    ASSERT_TRUE(running.is_open());
    const std::string running_name = std::filesystem::path(running.path()).filename().string();
    EXPECT_TRUE(write_save_file(file, "second"));
    for (const std::string& left : left_by_killed_writers)
        EXPECT_FALSE(synced.on_disk(left)) << left;
    for (const std::string& own : players_own)
        EXPECT_EQ(synced.get(own), "the player's " + own) << own;
    EXPECT_TRUE(synced.on_disk(running_name));
    EXPECT_EQ(read_save_file(synced.at("data.sav")), "second");
    EXPECT_EQ(read_save_file(synced.at("data.sav.bak")), "first");
}

// A pipe or a folder at a save's name is no save: it is read without waiting for a
// writer and fails as a missing save does, and a save never replaces it.
TEST_F(SaveFileTest, ANameThatIsNoRegularFileIsNeitherReadNorReplaced) {
    const auto failure = [this] {
        try {
            read_save_file(file);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    {
        const corvane::test::named_pipe pipe(file);
        std::string read;
        EXPECT_FALSE(pipe.waits_for_a_writer([&] { read = failure(); }));
        EXPECT_EQ(read, "Unable to open savegame file for reading");
        const corvane::test::log_capture log;
        bool saved = true;
        EXPECT_FALSE(pipe.waits_for_a_writer([&] { saved = write_save_file(file, "new"); }));
        EXPECT_FALSE(saved);
        EXPECT_TRUE(log.has(log_level::error, "Unable to open savegame file for writing"));
        EXPECT_TRUE(std::filesystem::is_fifo(file));
        EXPECT_EQ(entries(), std::vector<std::string>{file_name});
    }
    std::filesystem::create_directories(file + "/inside");
    EXPECT_EQ(failure(), "Unable to open savegame file for reading");
    const corvane::test::log_capture log;
    EXPECT_FALSE(write_save_file(file, "new"));
    EXPECT_TRUE(log.has(log_level::error, "Unable to open savegame file for writing"));
    EXPECT_TRUE(std::filesystem::is_directory(file + "/inside"));
    EXPECT_EQ(entries(), std::vector<std::string>{file_name});
}

// A save whose old version failed to load is written without backing that version up: the
// old version is kept aside under its own name, replacing an older one there, and the
// whole backup stays.
TEST_F(SaveFileTest, AnOldSaveThatIsKeptUnloadableLeavesTheBackup) {
    write_save_file(file, "first");
    write_save_file(file, "second");
    put(file_name + ".unloadable", "kept by an earlier run");
    const ino_t second = inode(file);
    const corvane::test::log_capture log;
    EXPECT_TRUE(write_save_file(file, "third", old_save::kept_unloadable));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"The savegame file that could not be loaded was kept as '" +
                                                    unloadable_path(file) + "'"});
    EXPECT_EQ(read_save_file(file), "third");
    EXPECT_EQ(read_save_file(backup_path(file)), "first");
    EXPECT_EQ(read_save_file(unloadable_path(file)), "second");
    EXPECT_EQ(inode(unloadable_path(file)), second);
    EXPECT_EQ(entries(), (std::vector<std::string>{file_name, file_name + ".bak", file_name + ".unloadable"}));
    EXPECT_TRUE(list_saved_games().size() == 1 && list_saved_games()[0].file_name == file_name);
}

// Nothing is kept where there was no save, and a save that fails afterwards leaves the
// old one in its place.
TEST_F(SaveFileTest, KeepingAsideNeedsASaveAndAFailedSaveLeavesItInPlace) {
    EXPECT_TRUE(write_save_file(file, "first", old_save::kept_unloadable));
    EXPECT_EQ(entries(), std::vector<std::string>{file_name});
    set_save_file_hook([](fs::file_step step) { return step != fs::file_step::renaming; });
    EXPECT_FALSE(write_save_file(file, "second", old_save::kept_unloadable));
    EXPECT_EQ(read_save_file(file), "first");
}

// A folder at the backup's name makes backing up fail with exactly one error. The save is still
// written, and the folder stays as the .bak entry.
TEST_F(SaveFileTest, AFailedBackupIsLoggedAndTheSaveStillGoesAhead) {
    write_save_file(file, "first");
    std::filesystem::create_directories(backup_path(file) + "/in_the_way");
    const corvane::test::log_capture log;
    write_save_file(file, "second");
    ASSERT_EQ(log.count(log_level::error), 1u);
    EXPECT_EQ(log.texts().front().rfind("Error backing up savegame file: ", 0), 0u);
    EXPECT_EQ(read_save_file(file), "second");
    EXPECT_EQ(entries(), (std::vector<std::string>{file_name, file_name + ".bak"}));
}

// Each case is rejected: short of its length, one byte past it, under four bytes, a length of
// 0x7FFFFFFF with only six bytes after it, and empty. Afterwards an empty framed stream reads as
// "", and a missing file gives the open error.
TEST_F(SaveFileTest, DamagedFilesRaiseTheReadingErrors) {
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {framed("stream").substr(0, 7), "Error reading savegame file"},
        {framed("stream") + "x", "Error reading savegame file"},
        {"\x02", "Error reading savegame file"},
        {std::string("\xFF\xFF\xFF\x7F", 4) + "stream", "Error reading savegame file"},
        {"", "Error reading savegame file"},
    };
    for (const auto& c : cases) {
        put("damaged", c.bytes);
        try {
            read_save_file(at("damaged"));
            ADD_FAILURE() << c.bytes.size();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // The comma operator writes the file first and then passes its path.
    EXPECT_EQ(read_save_file((put("empty stream", framed("")), at("empty stream"))), "");
    try {
        read_save_file(at("missing"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unable to open savegame file for reading");
    }
}

// "one" written twice has a backup but is listed once, and a lone backup is listed under its
// save's file name. The illegal name and notes.txt are skipped. Results are sorted by name before
// they are compared, and erasing each listed save leaves only the two skipped files.
TEST_F(SaveFileTest, ListingFindsSavesAndLoneBackupsOnceUnderTheirOwnFileNames) {
    write_save_file(save_file_path("one"), "1");
    write_save_file(save_file_path("one"), "1");
    put("Two-0s" + suffix + ".bak", framed("2"));
    // Named by hand: "-" before a letter reads as itself.
    put("My-Game" + suffix, framed("3"));
    put("x-1y" + suffix, framed("bad"));
    put("notes.txt", "no save");
    std::vector<listed_save> saves = list_saved_games();
    std::sort(saves.begin(), saves.end(), [](const listed_save& a, const listed_save& b) { return a.name < b.name; });
    ASSERT_EQ(saves.size(), 3u);
    const listed_save expected[] = {{"My-Game", "My-Game" + suffix}, {"Two's", "Two-0s" + suffix}, {"one", "one" + suffix}};
    for (std::size_t i = 0; i < saves.size(); ++i) {
        EXPECT_EQ(saves[i].name, expected[i].name);
        EXPECT_EQ(saves[i].file_name, expected[i].file_name);
    }
    for (const listed_save& save : saves)
        erase_save_files(save);
    EXPECT_TRUE(list_saved_games().empty());
    EXPECT_EQ(entries(), (std::vector<std::string>{"notes.txt", "x-1y" + suffix}));
}

// Erasing "A" takes its save, its backup, its kept unloadable save and the fresh files of
// its unfinished saves, and nothing of the saves whose file names begin like its fresh files.
TEST_F(SaveFileTest, ErasingTakesTheSaveAndItsLeftoversAndNoNeighbour) {
    const std::string a = encode_save_name("A");
    const std::string gone[] = {a,           a + ".bak", fresh_name(a, 0x1F), fresh_name(a + ".bak", 0x2F),
                                a + ".new.1", a + ".new", a + ".unloadable"};
    const std::string neighbours[] = {encode_save_name("A.ilseas quest savegame.new"),
                                      encode_save_name("A.ilseas quest savegame.new") + ".bak",
                                      encode_save_name("A.ilseas quest savegame.new.1"),
                                      encode_save_name("A.ilseas quest savegame.new.1") + ".bak",
                                      encode_save_name("AB"),
                                      encode_save_name("AB") + ".unloadable",
                                      a + ".new.1.bak",
                                      a + ".newer",
                                      a + ".new.0123456789abcdef0",
                                      "A.new"};
    for (const std::string& name : gone)
        put(name, framed("gone"));
    for (const std::string& name : neighbours)
        put(name, framed("kept"));
    erase_save_files(listed_save{"A", a});
    for (const std::string& name : gone)
        EXPECT_FALSE(on_disk(name)) << name;
    for (const std::string& name : neighbours)
        EXPECT_EQ(get(name), framed("kept")) << name;
}

} // namespace
} // namespace corvane::tessera
