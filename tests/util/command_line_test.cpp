/*
 * Checks parse_command_line, which skips the program name, turns each "--name" or "--name=value"
 * into a value under name, and leaves other words positional. It also checks the process-wide copy
 * of the command line that init_command_line stores for the get_ functions.
 */
#include "util/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using optional_text = std::optional<std::string>;

// The result is empty when the option was never given; an entry is nullopt where the option had no
// "=" at all.
std::vector<optional_text> values_of(const parsed_command_line& parsed, const char* name) {
    std::vector<optional_text> values;
    const auto found = parsed.options.find(qstring(name));
    if (found == parsed.options.end())
        return values;
    for (const auto& v : found->second)
        values.push_back(v ? optional_text(v->str()) : std::nullopt);
    return values;
}

std::vector<std::string> texts(const std::vector<qstring>& list) {
    return {list.begin(), list.end()};
}

TEST(CommandLine, ParsesOptionsPositionalsAndTheSplitList) {
    const struct {
        std::vector<std::string> args;
        const char* option;
        std::vector<optional_text> values;
        std::vector<std::string> positional;
        std::size_t option_count;
    } rows[] = {
        {{"prog", "--date=2019-03-05", "file.sav"}, "date", {"2019-03-05"}, {"file.sav"}, 1},
        {{"prog", "--verbose"}, "verbose", {std::nullopt}, {}, 1},
        {{"prog", "--verbose="}, "verbose", {""}, {}, 1},
        {{"prog", "--x=1", "--x", "--x=2"}, "x", {"1", std::nullopt, "2"}, {}, 1},
        {{"prog", "--a=b=c"}, "a", {"b=c"}, {}, 1},
        {{"prog", "--"}, "", {std::nullopt}, {}, 1},
        {{"prog", "--=text"}, "", {"text"}, {}, 1},
        {{"prog", "a", "-", "--b"}, "b", {}, {"a", "--b"}, 0},
        {{"prog", "-x", "word", ""}, "x", {}, {"-x", "word", ""}, 0},
        {{"prog"}, "x", {}, {}, 0},
        {{}, "x", {}, {}, 0},
    };
    // The rows show several rules. Repeats gather in order under one name, and only the first "="
    // splits. A bare "--" is an option named "". A lone "-" is dropped while "--b" after it stays
    // positional, and single-dash words are positional.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.size() > 1 ? r.args[1] : "(none)");
        const parsed_command_line parsed = parse_command_line(r.args);
        EXPECT_EQ(values_of(parsed, r.option), r.values);
        EXPECT_EQ(texts(parsed.positional), r.positional);
        EXPECT_EQ(parsed.options.size(), r.option_count);
    }
}

TEST(CommandLine, SplitListCannotTellAbsentFromEmptyValues) {
    const parsed_command_line parsed = parse_command_line({"prog", "--verbose", "--verbose=", "file.sav"});
    ASSERT_EQ(parsed.split.size(), 3u);
    // Both "--verbose" and "--verbose=" become ("verbose", empty), and a positional becomes
    // (empty, text); the program name has no entry.
    EXPECT_EQ(parsed.split[0], std::make_pair(qstring("verbose"), qstring()));
    EXPECT_EQ(parsed.split[1], parsed.split[0]);
    EXPECT_EQ(parsed.split[2], std::make_pair(qstring(), qstring("file.sav")));
}

// The stored command line is process-wide, so its whole life is one test.
TEST(CommandLine, StoredArgumentsAreListedAndParsedOnce) {
    // Passing no arguments stores an empty list, and a later call still takes effect.
    init_command_line(0, nullptr);
    EXPECT_TRUE(get_command_line_args().empty());

    char prog[] = "prog", date[] = "--date=2019-03-05", file[] = "file.sav";
    char* argv[] = {prog, date, file, nullptr};
    init_command_line(3, argv);
    const auto& args = get_command_line_args();
    EXPECT_EQ(args, (std::vector<std::string>{"prog", "--date=2019-03-05", "file.sav"}));

    char other[] = "other";
    char* argv2[] = {other, nullptr};
    // Once arguments are stored, this call changes nothing: the list keeps its three entries.
    init_command_line(1, argv2);
    EXPECT_EQ(get_command_line_args().size(), 3u);

    const auto& date_values = get_command_line_option_values(qstring("date"));
    ASSERT_EQ(date_values.size(), 1u);
    EXPECT_EQ(date_values[0]->str(), "2019-03-05");
    EXPECT_EQ(texts(get_positional_command_line_args()), std::vector<std::string>{"file.sav"});
    EXPECT_EQ(get_split_command_line_args().size(), 2u);
    const auto& none1 = get_command_line_option_values(qstring("missing"));
    const auto& none2 = get_command_line_option_values(qstring("also-missing"));
    EXPECT_TRUE(none1.empty());
    // Every missing option yields one shared empty list, so the two references are the same
    // object.
    EXPECT_EQ(&none1, &none2);
}

} // namespace
} // namespace corvane
