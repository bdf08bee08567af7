#include "game/shell/settings_file.h"

#include "game_settings.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace corvane::tessera {
namespace {

using corvane::test::log_capture;

class SettingsFile : public ::testing::Test, public corvane::test::temp_folder {
protected:
    std::string config() const { return at("config"); }

    ino_t inode() const {
        struct stat info {};
        ::stat(config().c_str(), &info);
        return info.st_ino;
    }
};

TEST_F(SettingsFile, LoadingLeavesTheFileInItsWrittenForm) {
    put("config", "b=2\r\n[display]\r\nscale=3\r\n a = b=c \r\n[\r\n");
    const log_capture log;
    settings_file settings(config());
    EXPECT_EQ(settings.section("display").get(" a "), " b=c ");
    EXPECT_EQ(settings.section("").get("b"), "2");
    EXPECT_EQ(get("config"), "[]\nb=2\n\n[display]\n a = b=c \nscale=3\n\n");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Invalid line in config file: '['"});
    EXPECT_TRUE(log.has(log_level::error, "Invalid line in config file: '['"));
    EXPECT_FALSE(on_disk("config.new"));
}

TEST_F(SettingsFile, LineEndsOfEveryKindReadTheSame) {
    for (const char* text : {"[s]\nk=v\nx=1\n", "[s]\r\nk=v\r\nx=1", "[s]\rk=v\rx=1\r", "\n\n[s]\n\nk=v\r\rx=1"}) {
        SCOPED_TRACE(text);
        put("config", text);
        settings_file settings(config());
        EXPECT_EQ(settings.section("s").get("k"), "v");
        EXPECT_EQ(settings.section("s").get("x"), "1");
        EXPECT_EQ(get("config"), "[s]\nk=v\nx=1\n\n");
    }
}

TEST_F(SettingsFile, AFileInWrittenFormOrWithoutKeysIsNotRewritten) {
    for (const char* text : {"[audio]\nmusic=off\n\n[general]\nmax_chapter=3\n\n", "[]\n[display]\n\n[\n"}) {
        SCOPED_TRACE(text);
        put("config", text);
        const ino_t before = inode();
        const log_capture log;
        settings_file settings(config());
        settings.section("audio");
        EXPECT_EQ(inode(), before);
        EXPECT_EQ(get("config"), text);
    }
}

TEST_F(SettingsFile, SectionsAndKeysAreWrittenInByteOrder) {
    put("config", "");
    settings_file settings(config());
    settings.section("keyboard").set("left", "97");
    settings.section("general").set("max_chapter", "2");
    settings.section("joystick");
    settings.section("audio").set("music", "off");
    settings.section("display").set("scale", "2");
    settings.section("display").set("Scale", "3");
    settings.section("display").set("scale", "4");
    EXPECT_EQ(get("config"), "[audio]\nmusic=off\n\n[display]\nScale=3\nscale=4\n\n[general]\nmax_chapter=2\n\n"
                             "[joystick]\n\n[keyboard]\nleft=97\n\n");
    std::ostringstream printed;
    settings.section("display").print(printed);
    EXPECT_EQ(printed.str(), "Scale=3\nscale=4\n");
}

TEST_F(SettingsFile, GetOfAMissingKeyCreatesNothing) {
    put("config", "[a]\nk=v\n\n");
    settings_file settings(config());
    EXPECT_EQ(settings.section("a").get("nothing"), "");
    settings.section("a").set("k", "w");
    EXPECT_EQ(get("config"), "[a]\nk=w\n\n");
}

TEST_F(SettingsFile, AMissingFileIsCreatedEmpty) {
    const log_capture log;
    settings_file settings(config());
    EXPECT_EQ(settings.section("general").get("max_chapter"), "");
    EXPECT_EQ(log.lines, (std::vector<std::pair<log_level, std::string>>{
                             {log_level::warning, "Config file not found.  Attempting to create..."}}));
    EXPECT_TRUE(on_disk("config"));
    EXPECT_EQ(get("config"), "");
}

TEST_F(SettingsFile, AnUnwritableFolderLogsEveryFailedWriteAndKeepsTheValues) {
    put("file", "not a folder");
    const log_capture log;
    settings_file settings(at("file/config"));
    ConfigSection& audio = settings.section("audio");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Config file not found.  Attempting to create...",
                                                     "Unable to open config file for reading."}));
    audio.set("music", "off");
    audio.set("effects", "off");
    EXPECT_EQ(log.count(log_level::error), 3u);
    EXPECT_EQ(log.texts(log_level::error).back(), "Unable to open config file for writing.");
    EXPECT_EQ(audio.get("music"), "off");
}

// A file that can be read but not rewritten: the size limit stops the write after the
// first bytes, and the old file must survive whole.
TEST_F(SettingsFile, AFailedRewriteWhileLoadingIsLoggedOnceAndKeepsTheOldFile) {
    const std::string text = "b=1\r\na=2\r\nc=3\r\n";
    put("config", text);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    {
        const log_capture log;
        settings_file settings(config());
        EXPECT_EQ(settings.section("").get("c"), "3");
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(log.texts(), std::vector<std::string>{"Unable to open config file for writing."});
    }
    EXPECT_EQ(get("config"), text);
    EXPECT_FALSE(on_disk("config.new"));
}

TEST_F(SettingsFile, TextReadsBackToTheSameTable) {
    settings_file first(at("unused"));
    const log_capture log;
    EXPECT_TRUE(first.read("x=1\n[z]\n=\n[y]\nk=a=b\n[]\nq= \n"));
    EXPECT_FALSE(first.read("[only]\n\n"));
    settings_file second(at("unused"));
    second.read(first.text());
    EXPECT_EQ(second.text(), first.text());
    EXPECT_TRUE(second == first);
}

TEST(MaxChapter, IsTheWholeSettingClampedToTheChapters) {
    ConfigSection& general = test::game_settings("general");
    const std::pair<const char*, int> cases[] = {{"12", 8}, {"-3", 0}, {"abc", 0}, {"", 0},
                                                 {"3 ", 0}, {"+5", 5}, {"8", 8}, {"99999999999", 0}};
    for (const auto& [text, chapter] : cases) {
        SCOPED_TRACE(text);
        general.set("max_chapter", text);
        EXPECT_EQ(get_max_chapter(), chapter);
    }
}

TEST(GameSettings, LiveInTheGamesUserFolder) {
    test::game_settings("general").set("controller", "keyboard");
    std::ifstream in(get_user_dir() + "/config");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[general]\n"), std::string::npos);
    EXPECT_NE(text.find("controller=keyboard\n"), std::string::npos);
}

} // namespace
} // namespace corvane::tessera
