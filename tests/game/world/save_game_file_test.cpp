#include "game/world/save_game_file.h"

#include "game/shell/data_files.h"

#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvane::tessera {
namespace {

const std::string suffix = ".ilseas_quest_savegame";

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

TEST(SaveName, TheEntryLetsThroughTheCharactersOfNames) {
    for (const char c : std::string("aZ09 '-."))
        EXPECT_TRUE(is_save_name_char(c)) << c;
    for (const char c : std::string("/_\\:\t\x80"))
        EXPECT_FALSE(is_save_name_char(c)) << c;
}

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
    game_user_folder() : previous_(get_user_dir()) { get_user_dir() = folder(); }
    ~game_user_folder() { get_user_dir() = previous_; }

private:
    std::string previous_;
};

class SaveFileTest : public ::testing::Test, public game_user_folder {
protected:
    static std::string framed(const std::string& stream) {
        const auto n = static_cast<unsigned int>(stream.size());
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((n >> (8 * i)) & 0xFF);
        return out + stream;
    }

    const std::string file = save_file_path("Boat's log");
};

TEST_F(SaveFileTest, TheFileIsTheStreamAfterItsLittleEndianLengthAndTheOldSaveBecomesTheBackup) {
    EXPECT_EQ(file, at("Boat-0s_log" + suffix));
    write_save_file(file, "first");
    EXPECT_EQ(get("Boat-0s_log" + suffix), framed("first"));
    EXPECT_FALSE(std::filesystem::exists(backup_path(file)));
    write_save_file(file, "second");
    EXPECT_EQ(read_save_file(file), "second");
    EXPECT_EQ(read_save_file(backup_path(file)), "first");
    EXPECT_FALSE(std::filesystem::exists(fresh_path(file)));
}

TEST_F(SaveFileTest, ANewFileThatCannotBeWrittenLeavesTheSaveUntouched) {
    write_save_file(file, "first");
    std::filesystem::create_directory(fresh_path(file));
    const corvane::test::log_capture log;
    write_save_file(file, "second");
    EXPECT_TRUE(log.has(log_level::error, "Unable to open savegame file for writing"));
    EXPECT_EQ(read_save_file(file), "first");
}

TEST_F(SaveFileTest, AFailedBackupIsLoggedAndTheSaveStillGoesAhead) {
    write_save_file(file, "first");
    std::filesystem::create_directories(backup_path(file) + "/in_the_way");
    const corvane::test::log_capture log;
    write_save_file(file, "second");
    ASSERT_EQ(log.count(log_level::error), 1u);
    EXPECT_EQ(log.texts().front().rfind("Error backing up savegame file: ", 0), 0u);
    EXPECT_EQ(read_save_file(file), "second");
}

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
    EXPECT_EQ(read_save_file((put("empty stream", framed("")), at("empty stream"))), "");
    try {
        read_save_file(at("missing"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unable to open savegame file for reading");
    }
}

TEST_F(SaveFileTest, ListingFindsSavesAndLoneBackupsOnce) {
    write_save_file(save_file_path("one"), "1");
    write_save_file(save_file_path("one"), "1");
    put("Two-0s" + suffix + ".bak", framed("2"));
    put("x-1y" + suffix, framed("bad"));
    put("notes.txt", "no save");
    std::vector<std::string> names = list_saved_games();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Two's", "one"}));

    erase_save_files("one");
    EXPECT_FALSE(std::filesystem::exists(save_file_path("one")));
    EXPECT_FALSE(std::filesystem::exists(backup_path(save_file_path("one"))));
    erase_save_files("Two's");
    EXPECT_TRUE(list_saved_games().empty());
}

TEST_F(SaveFileTest, ErasingTakesTheFreshFilesKilledSavesLeftBehind) {
    write_save_file(file, "first");
    write_save_file(file, "second");
    // This game's, another game's and one of a version that named them all alike.
    const std::string fresh[] = {fresh_path(file), file + ".new.1", file + ".new"};
    for (const std::string& left : fresh)
        put(std::filesystem::path(left).filename().string(), framed("third, cut short"));
    put("Boat-0s_log.new", "not a save's");
    erase_save_files("Boat's log");
    for (const std::string& left : {file, backup_path(file), fresh[0], fresh[1], fresh[2]})
        EXPECT_FALSE(std::filesystem::exists(left)) << left;
    EXPECT_EQ(get("Boat-0s_log.new"), "not a save's");
}

} // namespace
} // namespace corvane::tessera
