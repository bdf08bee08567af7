/*
 * Checks how configuration variables register and how the config file is read, created and saved.
 * Each `config_var_base` joins an intrusive list, newest first. `get_configuration` turns that
 * list into a name map in byte order, keeping the first registered variable of any name.
 * `load_configuration` applies the file's `name=value` lines and then the command line, and
 * creates a missing file from the current values. `save_configuration` writes "config.new" before
 * renaming it over "config". `text_var` records where each value came from, and `messages_of`
 * normalizes the captured log. File tests run in a fresh process whose user folder lies below the
 * test's folder.
 */
#include "core/config_var_base.h"
#include "core/configuration.h"
#include "core/user_dir.h"
#include "util/command_line.h"
#include "util/fs/cache.h"
#include "util/project_config.h"

#include "support/log_capture.h"
#include "support/unrenamable_dir_archive.h"
#include "support/user_folder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using corvane::test::log_capture;

// A variable that keeps its text as it is and remembers where each value came from.
class text_var : public config_var_base {
public:
    // Constructing the base registers the variable under `name`; destruction removes it.
    text_var(const char* name, std::string initial) : config_var_base(name), value(std::move(initial)) {}

    // `fails_to_print` lets a test make saving fail at the point where the value is turned into
    // text.
    std::string to_string() const override {
        if (fails_to_print)
            throw std::runtime_error("cannot print");
        return value;
    }
    // Sets from the file and from the command line are recorded with different prefixes, so a test
    // can check both their order and their source.
    void set(const std::string& v) override {
        value = v;
        history.push_back("file " + v);
    }
    void set_from_command_line(const std::string& v) override {
        value = v;
        history.push_back("command line " + v);
    }

    std::string value;
    std::vector<std::string> history;
    bool fails_to_print = false;
};

using history = std::vector<std::string>;
using messages = std::vector<std::string>;

// Follows the list from first() through next(), giving names newest first.
std::vector<std::string> registered_names() {
    std::vector<std::string> names;
    for (const config_var_base* var = config_var_base::first(); var; var = var->next())
        names.emplace_back(var->name());
    return names;
}

// The captured lines as level tag and text; the file system's report of a file it
// cannot open, whose text carries the throw site, as "wrn <not found>", and the writer's
// line for "config", which names its folder, as "dbg <writing config>".
messages messages_of(const log_capture& capture) {
    // Indexed by the level's integer value, so the tags must stay in the order of log_level's
    // values.
    static const char* const tags[] = {"dbg", "nfo", "wrn", "err", "crt"};
    messages got;
    for (const auto& [level, text] : capture.lines) {
        const std::string tag = tags[static_cast<int>(level)];
        // Two lines carry text that varies by machine (the throw site, the folder path); both are
        // reduced to fixed placeholders so whole message lists can be compared.
        const bool not_found =
            level == log_level::warning && text.find("file not found") != std::string::npos;
        const bool writing =
            text.starts_with("Writing file (asynchronously): ") && text.ends_with("/config'");
        got.push_back(tag + " " + (not_found ? "<not found>" : writing ? "<writing config>" : text));
    }
    return got;
}

const std::string not_found = "wrn <not found>";
const std::string saving = "dbg Saving configuration...";
const std::string really_saving = "dbg Really saving configuration...";
const std::string writing = "dbg <writing config>";

std::string unrecognized(const std::string& name) {
    return "wrn Unrecognized config variable: '" + name + "'";
}
std::string illegal(const std::string& line) {
    return "wrn Illegal line in config file: '" + line + "'";
}

// Every one of the six removal orders is tried. After each removal the remaining names must keep
// their newest-first order, so unlinking works at the head, the middle and the tail.
TEST(ConfigVars, RegisterNewestFirstAndLeaveInAnyOrder) {
    // No variable may be registered before the test starts, or the expected lists would be off.
    ASSERT_EQ(config_var_base::first(), nullptr);
    const char* const names[] = {"a", "b", "c"};
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        // Optionals let the variables be destroyed in the order chosen, not in reverse order of
        // declaration.
        std::optional<text_var> vars[3];
        for (int i = 0; i < 3; ++i)
            vars[i].emplace(names[i], "");
        std::vector<std::string> left = {"c", "b", "a"};
        EXPECT_EQ(registered_names(), left);
        for (const int gone : order) {
            vars[gone].reset();
            std::erase(left, names[gone]);
            EXPECT_EQ(registered_names(), left) << "after removing " << names[gone];
        }
    }
}

// Byte order puts uppercase before lowercase, so "Zeta" precedes "beta". "same" maps to `first`,
// the older registration, although the list itself reads newest first.
TEST(ConfigVars, TheMapIsInByteOrderAndKeepsTheFirstOfOneName) {
    EXPECT_TRUE(get_configuration().empty());
    text_var first("same", "first");
    text_var lower("beta", "");
    text_var upper("Zeta", "");
    text_var second("same", "second");
    const configuration_map vars = get_configuration();
    std::vector<std::string> keys;
    for (const auto& [name, var] : vars)
        keys.push_back(name);
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "beta", "same"}));
    EXPECT_EQ(vars.at("same"), &first);
}

// Each test works in a fresh process whose per-user folder lies below the test's folder.
class config_file : public corvane::test::user_folder_test {
protected:
    // A relative path below the test's folder; `at` turns it into the absolute path that
    // get_user_dir must match.
    const std::string config_name = std::string("Corvane/") + project_config::project_title + "/config";

    // What run_main does first: fix the per-user folder for the run. Nothing is read or
    // written when it is not below the test's folder.
    bool started() const {
        // The EXPECT records a mismatch; the returned value lets the caller skip all file work in
        // that case.
        EXPECT_EQ(get_user_dir() + "config", at(config_name));
        return get_user_dir() + "config" == at(config_name);
    }

    void put_config(const std::string& text) const { put(config_name, text); }
    std::string get_config() const { return get(config_name); }
    std::string config() const { return at(config_name); }
    void remove_config() const { std::filesystem::remove_all(config()); }
};

// Runs the program with this command line; it stays for the rest of the process.
void use_command_line(const std::vector<std::string>& args) {
    // Both are static, so the strings and the pointers passed to init_command_line stay valid for
    // the rest of the process.
    static std::vector<std::string> kept;
    static std::vector<char*> argv;
    kept = args;
    for (std::string& arg : kept)
        argv.push_back(arg.data());
    init_command_line(static_cast<int>(argv.size()), argv.data());
}

// Each case writes a file, registers alpha, beta and "Gamma" (capitalized), loads, and checks each
// history and the warnings. Only one carriage return before the line end is removed:
// "alpha=x\r\r\n" sets "x\r", and a "\r\r" line becomes the illegal line "\r". Names are taken as
// is, blanks included, and a lone "=" gives the empty name.
TEST_F(config_file, file_lines_set_their_variables_and_the_rest_is_reported) {
    const struct {
        const char* name;
        std::string text;
        history alpha, beta, gamma;
        messages logged;
    } cases[] = {
        {"name=value lines", "alpha=10\nbeta=20\n", {"file 10"}, {"file 20"}, {}, {}},
        {"an unknown name and a line without =",
         "nosuch=1\njust words\nbeta=2\n",
         {},
         {"file 2"},
         {},
         {unrecognized("nosuch"), illegal("just words")}},
        {"the value is all after the first =", "alpha=a=b\nbeta=\n", {"file a=b"}, {"file "}, {}, {}},
        {"a blank before the name is part of it",
         " alpha=5\nalpha =6\n",
         {},
         {},
         {},
         {unrecognized(" alpha"), unrecognized("alpha ")}},
        {"names are case-sensitive", "gamma=1\nGamma=2\n", {}, {}, {"file 2"}, {unrecognized("gamma")}},
        {"a line of only =", "=\n", {}, {}, {}, {unrecognized("")}},
        {"Windows line ends and empty lines",
         "\r\nalpha=7\r\n\r\n\nbeta=8\r\n\r",
         {"file 7"},
         {"file 8"},
         {},
         {}},
        {"one carriage return is removed", "alpha=x\r\r\n\r\r\n", {"file x\r"}, {}, {}, {illegal("\r")}},
        {"a last line without line end", "beta=1\nalpha=9", {"file 9"}, {"file 1"}, {}, {}},
        {"each line of a name is applied", "alpha=1\nalpha=2\n", {"file 1", "file 2"}, {}, {}, {}},
        {"an empty file", "", {}, {}, {}, {}},
    };
    in_fresh_process([&] {
        if (!started())
            return;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            put_config(c.text);
            // Created after the file is written and before loading, so each case starts with fresh
            // histories.
            text_var alpha("alpha", "a"), beta("beta", "b"), gamma("Gamma", "g");
            log_capture capture;
            load_configuration();
            EXPECT_EQ(alpha.history, c.alpha);
            EXPECT_EQ(beta.history, c.beta);
            EXPECT_EQ(gamma.history, c.gamma);
            EXPECT_EQ(messages_of(capture), c.logged);
            // Loading an existing file must leave its bytes as they were, including unknown and
            // illegal lines.
            EXPECT_EQ(get_config(), c.text) << "an existing file is not rewritten";
        }
    });
}

// When no file exists, loading writes one from each variable's current text, sorted by name
// byte-wise and keeping the first registered of a duplicate name. No variable is set.
TEST_F(config_file, a_missing_file_is_created_with_the_current_values_in_name_order) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> vars; // in order of registration
        std::string created;
    } cases[] = {
        {"no variables", {}, ""},
        {"byte-wise name order",
         {{"zeta", "1"}, {"alpha", "3"}, {"Alpha", "2"}, {"_x", "4"}, {"beta", ""}},
         "Alpha=2\n_x=4\nalpha=3\nbeta=\nzeta=1\n"},
        {"values as they are", {{"v", "a=b c\t"}}, "v=a=b c\t\n"},
        {"the first registered of one name", {{"dup", "first"}, {"dup", "second"}}, "dup=first\n"},
    };
    in_fresh_process([&] {
        if (!started())
            return;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Removes any file left by the previous case, so every case takes the missing-file
            // path.
            remove_config();
            std::vector<std::optional<text_var>> vars(c.vars.size());
            for (std::size_t i = 0; i < vars.size(); ++i)
                vars[i].emplace(c.vars[i].first, c.vars[i].second);
            log_capture capture;
            load_configuration();
            EXPECT_EQ(get_config(), c.created);
            // The expected order: the failed open, then the save steps and the writer's line.
            EXPECT_EQ(messages_of(capture), (messages{not_found, saving, really_saving, writing}));
            for (const auto& var : vars)
                EXPECT_TRUE(var->history.empty());
        }
    });
}

// The program path and every argument with "=" are looked up; the others pass silently.
const std::vector<std::string> command_line = {
    "/opt/game=1/ilsea", "--date=2019-12-24", "alpha=cl", "plain", "beta=", "=x", "beta=x=y"};
// The program path is split at its first "=" into the name "/opt/game"; "=x" gives the empty name;
// "plain" has no "=" and is passed over without a message.
const messages command_line_messages = {unrecognized("/opt/game"), unrecognized("--date"), unrecognized("")};

// The file is created from the initial values 1 and 2 before the command line is applied; in the
// log, all save messages come before the command-line warnings. beta is set twice, in argument
// order: "" and then "x=y".
TEST_F(config_file, command_line_settings_reach_the_variables_but_not_a_created_file) {
    in_fresh_process([&] {
        if (!started())
            return;
        use_command_line(command_line);
        text_var alpha("alpha", "1"), beta("beta", "2");
        log_capture capture;
        load_configuration();
        EXPECT_EQ(get_config(), "alpha=1\nbeta=2\n");
        EXPECT_EQ(alpha.history, (history{"command line cl"}));
        EXPECT_EQ(beta.history, (history{"command line ", "command line x=y"}));
        messages expected = {not_found, saving, really_saving, writing};
        expected.insert(expected.end(), command_line_messages.begin(), command_line_messages.end());
        EXPECT_EQ(messages_of(capture), expected);
    });
}

// File values are applied first and command-line values after, so the command line wins. A file
// that already exists is not rewritten, and the only messages are the command-line warnings.
TEST_F(config_file, command_line_settings_come_after_the_files) {
    in_fresh_process([&] {
        if (!started())
            return;
        use_command_line(command_line);
        put_config("alpha=f\nbeta=g\n");
        text_var alpha("alpha", "1"), beta("beta", "2");
        log_capture capture;
        load_configuration();
        EXPECT_EQ(alpha.history, (history{"file f", "command line cl"}));
        EXPECT_EQ(beta.history, (history{"file g", "command line ", "command line x=y"}));
        EXPECT_EQ(messages_of(capture), command_line_messages);
        EXPECT_EQ(get_config(), "alpha=f\nbeta=g\n");
    });
}

// A save replaces the whole file: the unknown "other" line is dropped, names are sorted, and a
// shorter text leaves no tail of the old one. The inner scope destroys the first pair, so the
// second load sees only the new variables.
TEST_F(config_file, saved_values_replace_the_file_and_load_back) {
    in_fresh_process([&] {
        if (!started())
            return;
        put_config("beta=" + std::string(200, 'b') + "\nalpha=old\nother=1\n");
        {
            text_var alpha("alpha", "1"), beta("beta", "2");
            load_configuration();
            alpha.value = "new";
            beta.value = "short";
            log_capture capture;
            save_configuration();
            EXPECT_EQ(messages_of(capture), (messages{saving, really_saving, writing}));
            EXPECT_EQ(get_config(), "alpha=new\nbeta=short\n");
        }
        text_var alpha("alpha", "1"), beta("beta", "2");
        load_configuration();
        EXPECT_EQ(alpha.history, (history{"file new"}));
        EXPECT_EQ(beta.history, (history{"file short"}));
    });
}

// The text is built before anything is written, so a throwing to_string leaves the old file
// intact. The exception leaves save_configuration after only the first message.
TEST_F(config_file, a_value_that_cannot_be_printed_leaves_the_old_file_whole) {
    in_fresh_process([&] {
        if (!started())
            return;
        put_config("alpha=1\nbeta=2\n");
        text_var alpha("alpha", "3"), beta("beta", "4");
        beta.fails_to_print = true;
        log_capture capture;
        EXPECT_THROW(save_configuration(), std::runtime_error);
        EXPECT_EQ(get_config(), "alpha=1\nbeta=2\n");
        EXPECT_EQ(messages_of(capture), (messages{saving}));
    });
}

// A folder named "config" can't be opened, so loading takes the missing-file path. Its rename then
// fails and is logged as an error, no variable is set, and the folder stays.
TEST_F(config_file, a_folder_in_place_of_the_file_is_neither_read_nor_replaced) {
    in_fresh_process([&] {
        if (!started())
            return;
        std::filesystem::create_directory(config());
        text_var alpha("alpha", "1");
        log_capture capture;
        load_configuration();
        const messages got = messages_of(capture);
        ASSERT_GE(got.size(), 5u);
        EXPECT_EQ(messages(got.begin(), got.begin() + 4),
                  (messages{not_found, saving, really_saving, writing}));
        EXPECT_TRUE(got.back().starts_with("err Error renaming '" + config() + ".new': ")) << got.back();
        EXPECT_TRUE(alpha.history.empty());
        EXPECT_TRUE(std::filesystem::is_directory(config()));
    });
}

// A save cut off after the new text is complete on disk, before it takes the file's place.
TEST_F(config_file, a_save_whose_last_step_fails_leaves_the_old_file_and_logs_an_error) {
    // The root node is set up before started(), so the whole run uses an archive whose renames
    // fail. The new text ends up complete in "config.new", the old file keeps its text, and the
    // error is the last message.
    in_fresh_process([&] {
        fs::create_root_node("ROOT", std::make_shared<corvane::test::unrenamable_dir_archive>("/"));
        if (!started())
            return;
        put_config("alpha=old\n");
        text_var alpha("alpha", "new");
        log_capture capture;
        save_configuration();
        EXPECT_EQ(get_config(), "alpha=old\n");
        EXPECT_EQ(get(config_name + ".new"), "alpha=new\n");
        const messages got = messages_of(capture);
        ASSERT_FALSE(got.empty());
        EXPECT_TRUE(got.back().starts_with("err Error renaming '" + config() + ".new': ")) << got.back();
    });
}

} // namespace
} // namespace corvane
