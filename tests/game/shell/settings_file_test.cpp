#include "game/shell/settings_file.h"

#include "game_settings.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "util/fs/fresh_file.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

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

    // The fresh files anywhere in the folder.
    std::vector<std::string> fresh_files() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder()))
            if (fs::fresh_file_target(entry.path().filename()))
                found.push_back(entry.path().native());
        return found;
    }

    ~SettingsFile() override { fs::set_fresh_name_source(nullptr); }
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

TEST_F(SettingsFile, AMissingFileIsCreatedEmptyAndWrittenAtEveryChange) {
    const log_capture log;
    settings_file settings(config());
    EXPECT_EQ(settings.section("general").get("max_chapter"), "");
    EXPECT_EQ(log.lines, (std::vector<std::pair<log_level, std::string>>{
                             {log_level::warning, "Config file not found.  Attempting to create..."}}));
    EXPECT_TRUE(on_disk("config"));
    EXPECT_EQ(get("config"), "");
    settings.section("keyboard").set("left", "97");
    EXPECT_EQ(get("config"), "[general]\n\n[keyboard]\nleft=97\n\n");
    settings.section("joystick").set("fire", "2");
    EXPECT_EQ(get("config"), "[general]\n\n[joystick]\nfire=2\n\n[keyboard]\nleft=97\n\n");
    EXPECT_EQ(log.lines.size(), 1u);
}

// The file is absent and cannot be made, as its folder is missing: nothing is at risk, so
// every change still tries to write it and says when that fails.
TEST_F(SettingsFile, AnUnwritableFolderLogsEveryFailedWriteAndKeepsTheValues) {
    const log_capture log;
    settings_file settings(at("missing/config"));
    ConfigSection& audio = settings.section("audio");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Config file not found.  Attempting to create...",
                                                     "Unable to open config file for reading."}));
    audio.set("music", "off");
    audio.set("effects", "off");
    EXPECT_EQ(log.count(log_level::error), 3u);
    EXPECT_EQ(log.texts(log_level::error).back(), "Unable to open config file for writing.");
    EXPECT_EQ(audio.get("music"), "off");
}

// What "config" is on disk, as far as a test can tell: kind, mode, content or target.
std::string describe(const std::string& path) {
    namespace sfs = std::filesystem;
    std::error_code error;
    const sfs::file_status status = sfs::symlink_status(path, error);
    if (error)
        return "nothing (" + error.message() + ")";
    if (sfs::is_symlink(status))
        return "link to " + sfs::read_symlink(path).native();
    std::ostringstream out;
    out << "mode " << std::oct << static_cast<unsigned>(status.permissions()) << std::dec << ' ';
    if (sfs::is_directory(status)) {
        out << "folder of";
        for (const auto& entry : sfs::directory_iterator(path))
            out << ' ' << entry.path().filename().native() << '=' << describe(entry.path().native());
        return out.str();
    }
    std::ifstream in(path, std::ios::binary);
    out << "file: " << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out.str();
}

std::string unreadable_line(const std::string& file, int code) {
    return "Unable to open config file for reading. '" + file +
           "': " + std::generic_category().message(code) +
           ". Running on default settings; changes will not be saved.";
}

std::string read_only_line(const std::string& file) {
    return "Config file is read-only. '" + file + "': changes will not be saved.";
}

using around_load = std::function<void(const std::function<void()>&)>;

// Loads a settings file that must never be written, changes two bindings, and checks that
// nothing in the file's folder was touched, that one line (why) said so, and that the
// changes live on in memory. left is the binding the file holds; around runs the loading
// and the changes (to take away rights meanwhile).
void expect_left_alone(const std::string& file, const std::string& why, const std::string& left = "",
                       const around_load& around = [](const std::function<void()>& run) { run(); }) {
    const std::string folder = std::filesystem::path(file).parent_path().native();
    const std::string before = describe(folder);
    const log_capture log;
    settings_file settings(file);
    around([&] {
        ConfigSection& keyboard = settings.section("keyboard");
        EXPECT_EQ(keyboard.get("left"), left);
        keyboard.set("left", "97");
        settings.section("joystick").set("fire", "2");
        EXPECT_EQ(keyboard.get("left"), "97");
        EXPECT_EQ(settings.section("joystick").get("fire"), "2");
    });
    EXPECT_EQ(describe(folder), before);
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(file + ".new", ignored));
    EXPECT_EQ(log.lines, (std::vector<std::pair<log_level, std::string>>{{log_level::error, why}}));
}

TEST_F(SettingsFile, AFileThatIsThereButCannotBeReadIsNeverWritten) {
    const std::string bindings = "[joystick]\nfire=5\n\n[keyboard]\nleft=1073741904\n\n";
    struct unreadable {
        const char* what;
        std::function<void()> make;
        std::string file;
        int code;
    };
    const unreadable cases[] = {
        {"a folder", [&] { put("config/keep", bindings); }, config(), EISDIR},
        {"a file whose reading fails", [&] { std::filesystem::create_symlink("/proc/self/mem", config()); },
         config(), EIO},
        {"a link to itself", [&] { std::filesystem::create_symlink("config", config()); }, config(), ELOOP},
        {"a path through a file", [&] { put("file", bindings); }, at("file/config"), ENOTDIR},
    };
    for (const unreadable& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(config());
        c.make();
        EXPECT_NO_THROW(expect_left_alone(c.file, unreadable_line(c.file, c.code)));
    }
    EXPECT_EQ(get("file"), bindings);
}

// Takes away, from the calling thread only, root's right to read and write past a file's
// mode, so that a file of mode 0200 cannot be read here, as for a player; gives it back
// at the end of the scope.
class without_access_override {
public:
    without_access_override() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    without_access_override(const without_access_override&) = delete;
    without_access_override& operator=(const without_access_override&) = delete;
    ~without_access_override() {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Whether opening the file with the flags fails for lack of rights once root's override is
// taken away, as it does for a player.
bool denied_to_player(const std::string& file, int flags) {
    const without_access_override player;
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC);
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    return fd < 0 && code == EACCES;
}

void as_player(const std::function<void()>& run) {
    const without_access_override player;
    run();
}

TEST_F(SettingsFile, AFileThePlayerMayNotReadIsNeverWritten) {
    put("config", "[joystick]\nfire=5\n\n[keyboard]\nleft=1073741904\n\n");
    ASSERT_EQ(::chmod(config().c_str(), 0200), 0);
    if (!denied_to_player(config(), O_RDONLY))
        GTEST_SKIP() << "a file of mode 0200 stays readable here (capabilities cannot be lowered)";
    expect_left_alone(config(), unreadable_line(config(), EACCES), "", as_player);
}

// Not in the written form, so that loading would rewrite it were it writable.
const std::string read_only_bindings = "[keyboard]\r\nleft=1073741904\r\n";

TEST_F(SettingsFile, AFileItsOwnerMayNotWriteIsUsedAndNeverWritten) {
    struct read_only {
        const char* what;
        std::function<void()> make;
    };
    const read_only cases[] = {
        {"mode 0400", [&] { put("config", read_only_bindings); }},
        {"a link to a file of mode 0400",
         [&] {
             put("dotfiles/config", read_only_bindings);
             std::filesystem::create_symlink("dotfiles/config", config());
         }},
    };
    for (const read_only& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(config());
        std::filesystem::remove_all(at("dotfiles"));
        c.make();
        ASSERT_EQ(::chmod(config().c_str(), 0400), 0);
        EXPECT_NO_THROW(expect_left_alone(config(), read_only_line(config()), "1073741904"));
    }
}

// Another user's file that the player may read but not write, though its owner may.
TEST_F(SettingsFile, AFileThePlayerMayNotWriteIsUsedAndNeverWritten) {
    put("config", read_only_bindings);
    ASSERT_EQ(::chown(config().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(config().c_str(), 0644), 0);
    if (!denied_to_player(config(), O_WRONLY))
        GTEST_SKIP() << "another user's file stays writable here (capabilities cannot be lowered)";
    expect_left_alone(config(), read_only_line(config()), "1073741904", as_player);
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

// A settings file kept elsewhere (with dotfiles, or in a synced folder) through a symbolic
// link: the link stays, and its target gets every change, made first when the folder it
// should be in is there.
TEST_F(SettingsFile, ALinkStaysAndItsTargetGetsTheChanges) {
    const std::string not_found = "Config file not found.  Attempting to create...";
    struct linked {
        const char* what;
        std::function<void()> make;
        std::string link;
        std::string target;
        std::optional<std::string> written;
        std::vector<std::string> log;
    };
    const linked cases[] = {
        {"a link", [&] { put("dotfiles/config", "[keyboard]\r\nleft=1\r\n"); }, "dotfiles/config",
         "dotfiles/config", "[keyboard]\nleft=1\nright=2\n\n", {}},
        {"a chain of links",
         [&] {
             put("dotfiles/config", "[keyboard]\nleft=1\n\n");
             std::filesystem::create_directory(at("synced"));
             std::filesystem::create_symlink("../dotfiles/config", at("synced/config"));
         },
         at("synced/config"), "dotfiles/config", "[keyboard]\nleft=1\nright=2\n\n", {}},
        {"a dangling link", [&] { std::filesystem::create_directory(at("dotfiles")); }, "dotfiles/config",
         "dotfiles/config", "[keyboard]\nright=2\n\n", {not_found}},
        {"a dangling link into a missing folder", [] {}, "missing/config", "missing/config", std::nullopt,
         {not_found, "Unable to open config file for reading.", "Unable to open config file for writing."}},
    };
    for (const linked& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"config", "dotfiles", "synced"})
            std::filesystem::remove_all(at(name));
        c.make();
        std::filesystem::create_symlink(c.link, config());
        {
            const log_capture log;
            settings_file settings(config());
            settings.section("keyboard").set("right", "2");
            EXPECT_EQ(settings.section("keyboard").get("right"), "2");
            EXPECT_EQ(log.texts(), c.log);
        }
        EXPECT_EQ(describe(config()), "link to " + c.link);
        EXPECT_EQ(on_disk(c.target), c.written.has_value());
        if (c.written) {
            EXPECT_EQ(get(c.target), *c.written);
        }
        EXPECT_EQ(fresh_files(), std::vector<std::string>{});
    }
}

// Links planted at the names a write uses, its fresh file's and the "config.new" of older
// writers, lead to a file of the player's: the write follows neither.
TEST_F(SettingsFile, AWriteFollowsNoLinkPlantedAtItsNames) {
    put("config", "[a]\nk=v\n\n");
    put("mine", "the player's own");
    const std::string planted[] = {"config.new.0000000000000000", "config.new"};
    for (const std::string& name : planted)
        std::filesystem::create_symlink(at("mine"), at(name));
    fs::set_fresh_name_source([next = std::uint64_t(0)]() mutable { return next++; });
    {
        const log_capture log;
        settings_file settings(config());
        settings.section("a").set("k", "w");
        EXPECT_EQ(log.texts(), std::vector<std::string>{});
    }
    EXPECT_EQ(get("mine"), "the player's own");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(config())));
    EXPECT_EQ(get("config"), "[a]\nk=w\n\n");
    for (const std::string& name : planted)
        EXPECT_EQ(describe(at(name)), "link to " + at("mine")) << name;
}

// A write killed part-way leaves its fresh file; the next write of the settings removes
// those of writers that are gone, never a running writer's nor anything else.
TEST_F(SettingsFile, AWriteRemovesTheFreshFilesOfSettingsWritersThatAreGone) {
    put("config", "[a]\nk=v\n\n");
    const std::string left_behind[] = {"config.new.00000000000000aa", "config.new.1", "config.new"};
    const std::string kept[] = {"config.new.xyz", "configs.new.1", "keys.new.00000000000000bb", "notes"};
    for (const std::string& name : left_behind)
        put(name, "cut short");
    for (const std::string& name : kept)
        put(name, "kept");
    fs::fresh_file running_writer(config());
    ASSERT_TRUE(running_writer.is_open());
    settings_file settings(config());
    settings.section("a").set("k", "w");
    EXPECT_EQ(get("config"), "[a]\nk=w\n\n");
    for (const std::string& name : left_behind)
        EXPECT_FALSE(on_disk(name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(get(name), "kept") << name;
    EXPECT_TRUE(on_disk(std::filesystem::path(running_writer.path()).filename()));
}

// A settings file linked into a folder of the player's (dotfiles) is written beside its
// target, where files that only look like earlier versions' fresh files are the player's
// (a draft, say): a change removes only a stale fresh file of this version's form.
TEST_F(SettingsFile, AWriteBesideALinksTargetRemovesOnlyTheGamesOwnFreshFiles) {
    std::filesystem::create_directory(at("dot"));
    put("dot/dot.cfg", "[a]\nk=v\n\n");
    std::filesystem::create_symlink(at("dot/dot.cfg"), config());
    put("dot/dot.cfg.new.00000000000000aa", "cut short");
    const std::string players_own[] = {"dot/dot.cfg.new", "dot/dot.cfg.new.bad", "dot/dot.cfg.new.cafe",
                                       "dot/dot.cfg.new.12", "dot/config.new.00000000000000bb"};
    for (const std::string& name : players_own)
        put(name, "the player's " + name);
    settings_file settings(config());
    settings.section("a").set("k", "w");
    EXPECT_EQ(get("dot/dot.cfg"), "[a]\nk=w\n\n");
    EXPECT_FALSE(on_disk("dot/dot.cfg.new.00000000000000aa"));
    for (const std::string& name : players_own)
        EXPECT_EQ(get(name), "the player's " + name) << name;
}

// A 2 MB line of NUL bytes (no line end) puts no 2 MB into each log; a line of 200 bytes
// is quoted whole. What the log quotes is text: no NUL, no byte of no character, no
// character cut in two.
TEST_F(SettingsFile, AnInvalidLineIsLoggedCutShortAsText) {
    std::string e_acute_150;
    for (int i = 0; i < 150; ++i)
        e_acute_150 += "\xC3\xA9";
    put("config", std::string(200, 'a') + "\n" + std::string("\0\xFF\0\xFF", 4) + "\n" + e_acute_150 + "\n" +
                      std::string(2 << 20, '\0'));
    const log_capture log;
    settings_file settings(config());
    settings.section("a");
    const std::string invalid = "Invalid line in config file: '";
    std::string nul_quoted;
    for (int i = 0; i < 49; ++i)
        nul_quoted += "\\x00";
    EXPECT_EQ(log.texts(), (std::vector<std::string>{invalid + std::string(200, 'a') + "'",
                                                     invalid + "\\x00\\xff\\x00\\xff'",
                                                     invalid + e_acute_150.substr(0, 196) + "...'",
                                                     invalid + nul_quoted + "...'"}));
    for (const std::string& line : log.texts()) {
        EXPECT_EQ(line.find('\0'), std::string::npos);
        EXPECT_TRUE(utf8::is_valid(line.begin(), line.end())) << line;
    }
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
