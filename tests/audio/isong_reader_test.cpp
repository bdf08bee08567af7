/*
 * Tests the isong script reader. song_of compiles a script into one flat instruction list: repeats
 * and sections are expanded, and labels become instruction indices. describe turns that list back
 * into text lines for comparison. Other tests cover errors that are logged and skipped,
 * parse_error positions, the limits on size and nesting, and predefined word ids. The folder tests
 * load songs with their Opus clips from a temp folder or an archive, and go through the cache.
 */
#include "audio/isong_cache.h"
#include "audio/isong_ids.h"
#include "audio/isong_reader.h"
#include "audio/opus_clip.h"

#include "isong_test_support.h"
#include "res_archive_writer.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "util/exception.h"
#include "util/fs/path.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane::audio {
namespace {

using corvane::test::log_capture;
using test::song_of;

// The trailing fallback gives " ?" for any kind the switch does not list.
std::string describe(const isong_condition& c) {
    switch (c.kind) {
    case isong_condition::constant:
        return "";
    case isong_condition::parameter:
        return " if " + c.name.str();
    case isong_condition::variant:
        return " if variant:" + c.name.str();
    }
    return " ?";
}

// The program as one line per instruction: "play a", "wait 10", "jump 2 if p", "event e".
std::vector<std::string> describe(const isong::instruction_list& program) {
    // Indexed by ins.kind, so this order must follow the kind values.
    static const char* const kinds[] = {"jump ", "play ", "wait ", "event "};
    std::vector<std::string> lines;
    for (const isong_instruction& ins : program) {
        // jump and wait carry a number, for example the target index in "jump 0". play and event
        // carry a name.
        const bool numeric = ins.kind == isong_instruction::jump || ins.kind == isong_instruction::wait;
        lines.push_back(kinds[ins.kind] + (numeric ? std::to_string(ins.value) : ins.name.str()) +
                        describe(ins.condition));
    }
    return lines;
}

std::vector<std::string> program_of(const std::string& script) {
    return describe(song_of(script)->program);
}

struct expansion_case {
    const char* script;
    std::vector<std::string> program;
};

TEST(IsongReader, ExpandsScriptsIntoOneFlatProgram) {
    // Worked cases: "jump end" becomes "jump 3" because the repeat expands to two events at 1 and
    // 2, putting the label at 3. A repeat count of zero or below emits nothing. A section
    // definition emits its body in place, and each later "section s;" emits it again. 0x10 reads
    // as 16 and 2k as 2048.
    const expansion_case cases[] = {
        {":top: play 'intro'; wait 96000; jump top;", {"play intro", "wait 96000", "jump 0"}},
        {"repeat 3 { play 'a'; wait 10; }", {"play a", "wait 10", "play a", "wait 10", "play a", "wait 10"}},
        {"repeat 0 { play 'a'; } play 'b';", {"play b"}},
        {"repeat -2 { play 'a'; }", {}},
        {"repeat 2 { repeat 2 { event e; } wait 1; }",
         {"event e", "event e", "wait 1", "event e", "event e", "wait 1"}},
        {"section s { play 'a'; wait 5; } section s;", {"play a", "wait 5", "play a", "wait 5"}},
        {"repeat 2 { section s { event e; } } section s;", {"event e", "event e", "event e"}},
        // Labels count expanded instructions and may follow their jumps; an unknown one
        // jumps to the start, and a label named again moves.
        {"jump end; repeat 2 { event e; } :end: wait 1;", {"jump 3", "event e", "event e", "wait 1"}},
        {"play 'a'; jump nowhere;", {"play a", "jump 0"}},
        {":a: event e; :a: jump a;", {"event e", "jump 1"}},
        {"# a comment\nplay 'a'; # play it\n  wait\n 7\n ;", {"play a", "wait 7"}},
        {"play 'a' if p; wait 5 if q; jump x if variant:calm; event go if variant : storm;",
         {"play a if p", "wait 5 if q", "jump 0 if variant:calm", "event go if variant:storm"}},
        {"play 'x_%s'; play '';", {"play x_%s", "play "}},
        {"wait 0x10; wait 2k;", {"wait 16", "wait 2048"}},
    };
    for (const expansion_case& c : cases)
        EXPECT_EQ(program_of(c.script), c.program) << c.script;
}

TEST(IsongReader, KeepsVariantNamesLabelsAndSections) {
    // variant statements add to one list across the script, and the label maps to instruction
    // index 0.
    const isong_ptr song = song_of("variant calm, storm; :top: section s { event e; } variant dark;");
    EXPECT_EQ(song->variant_names, (std::vector<qstring>{"calm", "storm", "dark"}));
    EXPECT_EQ(song->labels.at("top"), 0);
    EXPECT_EQ(describe(song->sections.at("s")), std::vector<std::string>{"event e"});
    EXPECT_EQ(song->folder, "test");
}

TEST(IsongReader, GathersEachPlayNameOnce) {
    // Names are kept once each, in order of first appearance, and the %s pattern stays literal.
    const isong_ptr song = song_of("play 'a'; play 'b_%s'; repeat 3 { play 'a'; }");
    EXPECT_EQ(song->play_names, (std::vector<qstring>{"a", "b_%s"}));
}

TEST(IsongReader, AnAliasSharesTheOthersClipOrLeavesEmptyEntries) {
    const clip_ptr a = test::constant_clip(1, 4);
    // An alias shares the very clip pointer it names. Aliasing an unknown name leaves empty
    // entries for both names, and aliases emit no instructions.
    const isong_ptr song = song_of("alias b = a; alias c = nothing;", {{qstring("a"), a}});
    EXPECT_EQ(song->clips.at("b"), a);
    EXPECT_EQ(song->clips.at("a"), a);
    ASSERT_EQ(song->clips.count("c"), 1u);
    EXPECT_FALSE(song->clips.at("c"));
    ASSERT_EQ(song->clips.count("nothing"), 1u);
    EXPECT_FALSE(song->clips.at("nothing"));
    EXPECT_TRUE(song->program.empty());
}

struct logged_case {
    const char* script;
    std::vector<std::string> log;
    std::vector<std::string> program;
};

TEST(IsongReader, LogsWhatItSkipsAndReadsOn) {
    // Using a section before it is defined is logged and emits nothing. A second definition of a
    // name is logged, still emits in place, and replaces the first, so the final use gives event
    // b. Inside a block, 'variant' is logged as an invalid instruction.
    const logged_case cases[] = {
        {"section s; section s { play 'a'; }",
         {"Undefined isong section: s", "Duplicate defined isong section: s"},
         {"play a"}},
        {"section s { event a; } section s { event b; } section s;",
         {"Duplicate defined isong section: s"},
         {"event a", "event b", "event b"}},
        // Only the word is consumed: what follows it is read as further statements.
        {"repeat 2 { variant event e; }",
         {"Syntax error: invalid isong instruction 'variant'."},
         {"event e", "event e"}},
        {"bogus play 'a'; label",
         {"Syntax error: invalid isong instruction 'bogus'.",
          "Syntax error: invalid isong instruction 'label'."},
         {"play a"}},
    };
    for (const logged_case& c : cases) {
        const log_capture log;
        EXPECT_EQ(program_of(c.script), c.program) << c.script;
        // The error lines must match in text and in order.
        EXPECT_EQ(log.texts(log_level::error), c.log) << c.script;
    }
}

struct failure_case {
    const char* script;
    int line;
    int column;
};

TEST(IsongReader, TokensThatDoNotFitAreParseErrorsAtTheirPlace) {
    const failure_case cases[] = {
        {"play 'a'\nwait 5;", 2, 1},     // missing ";"
        {"play 'a';\n  play a;", 2, 8},  // a name where a quoted clip name belongs
        {"repeat 2 play 'a';", 1, 10},   // missing block
        {"repeat 2 { play 'a';", 1, 20}, // missing "}": at the last token
        {"wait x;", 1, 6},               // not an integer
        {"wait -1;", 1, 6},              // a negative wait
        {":top play 'a';", 1, 6},        // label without its closing ":"
        {"alias a b;", 1, 9},
        {"; play 'a';", 1, 1}, // statements start with a word
        {"jump;", 1, 5},
        {"play 'a' if ;", 1, 13},
        {"play 'a' if variant calm;", 1, 21},
        {"event e if variant", 1, 12},
        {"variant ;", 1, 9},
        {"section s", 1, 9},
    };
    for (const failure_case& c : cases) {
        const log_capture quiet;
        try {
            // If no exception comes, the case is recorded as failed and the loop goes on.
            song_of(c.script);
            ADD_FAILURE() << "no error for " << c.script;
        } catch (const parse_error& e) {
            // The position travels as boost error_info on the parse_error, and all three parts
            // must be present.
            const std::string* file = boost::get_error_info<file_name_info>(e);
            const int* line = boost::get_error_info<line_info>(e);
            const int* column = boost::get_error_info<column_info>(e);
            ASSERT_TRUE(file && line && column) << c.script;
            // song_of names its script isong.txt inside the folder "test".
            EXPECT_EQ(*file, "test/isong.txt") << c.script;
            EXPECT_EQ(*line, c.line) << c.script;
            EXPECT_EQ(*column, c.column) << c.script;
        }
    }
}

TEST(IsongReader, RefusesProgramsPastTheLimit) {
    const std::string limit = std::to_string(isong_max_instructions);
    // Exactly the limit is accepted. A huge count with an empty body gives nothing and is not
    // refused.
    EXPECT_EQ(song_of("repeat " + limit + " { event e; }")->program.size(), isong_max_instructions);
    EXPECT_TRUE(song_of("repeat 9223372036854775807 { }")->program.empty());
    const log_capture quiet;
    // Refused: one instruction past the limit, nested counts whose product of 1024 * 1025 =
    // 1049600 passes it, a zero outer repeat around an oversized inner one, and a section counted
    // at both its definition and its use.
    for (const std::string& script : std::vector<std::string>{
             "repeat " + limit + " { event e; } event f;", "repeat " + limit + " { event e; wait 1; }",
             std::string("repeat 1024 { repeat 1025 { event e; } }"),
             std::string("repeat 0 { repeat 4000000000 { event e; } }"),
             std::string("section s { repeat 600000 { event e; } } section s;")})
        EXPECT_THROW(song_of(script), parse_error) << script;
}

TEST(IsongReader, RefusesBlocksNestedTooDeeply) {
    // Wraps one event in depth levels of "repeat 1 { }". At the maximum depth this gives one
    // instruction, and one level more throws.
    const auto nested = [](int depth) {
        std::string script;
        for (int i = 0; i < depth; ++i)
            script += "repeat 1 { ";
        script += "event e; ";
        for (int i = 0; i < depth; ++i)
            script += "} ";
        return script;
    };
    EXPECT_EQ(song_of(nested(isong_max_block_depth))->program.size(), 1u);
    EXPECT_THROW(song_of(nested(isong_max_block_depth + 1)), parse_error);
}

TEST(IsongReader, ComparesWordsByTheirPredefinedIds) {
    const std::pair<int, const char*> ids[] = {
        {isong_id::variant, "variant"}, {isong_id::jump, "jump"},       {isong_id::opus, "opus"},
        {isong_id::alias, "alias"},     {isong_id::play, "play"},       {isong_id::wait, "wait"},
        {isong_id::repeat, "repeat"},   {isong_id::section, "section"}, {isong_id::event, "event"},
    };
    // Each predefined id read back as a qstring gives its word, so the reader can compare words by
    // id.
    for (const auto& [id, text] : ids)
        EXPECT_EQ(qstring(id).str(), text);
}

class IsongFolder : public ::testing::Test, public corvane::test::temp_folder {
protected:
    // Converts the native temp folder path into the fs::path load_isong takes.
    fs::path folder_path() const { return fs::path_from_native(folder()); }
};

TEST_F(IsongFolder, EveryOpusFileIsAClipByItsNameKeptUndecoded) {
    const std::string tone = test::fixture("tone_250ms.opus");
    // Only .opus files become clips, named without the extension, so notes.txt is ignored. The
    // alias adds b, giving two entries.
    put("a.opus", tone);
    put("notes.txt", "not a clip");
    put("isong.txt", "alias b = a;\nplay 'a';\n");
    const isong_ptr song = load_isong(folder_path());
    EXPECT_EQ(song->folder, folder_path().str());
    ASSERT_EQ(song->clips.size(), 2u);
    for (const char* name : {"a", "b"}) {
        const auto* const opus = dynamic_cast<const opus_clip*>(song->clips.at(name).get());
        ASSERT_NE(opus, nullptr) << name;
        // The clip keeps the file's bytes exactly, still encoded.
        EXPECT_EQ(opus->bytes(), tone);
    }
    EXPECT_EQ(song->clips.at("b"), song->clips.at("a"));
}

// A folder never lists its dot files, but an archive read as a folder holds any name.
TEST_F(IsongFolder, AFileNamedJustOpusIsTheClipWithTheEmptyName) {
    const std::string tone = test::fixture("tone_250ms.opus");
    // The archive's ".opus" entry has a base name of nothing before the extension.
    put("song.res", tools::write_res_archive({{"isong.txt", "play '';", false}, {".opus", tone, false}},
                                             tools::res_write_options{})
                        .bytes);
    const isong_ptr song = load_isong(folder_path() / "song.res");
    ASSERT_EQ(song->clips.size(), 1u);
    const auto* const opus = dynamic_cast<const opus_clip*>(song->clips.at("").get());
    ASSERT_NE(opus, nullptr);
    EXPECT_EQ(opus->bytes(), tone);
}

// The song plays its Opus clip as opusfile decodes it.
TEST_F(IsongFolder, PlaysOpusClipsAsOpusfileDecodesThem) {
    const std::string tone = test::fixture("tone_250ms.opus");
    put("tone.opus", tone);
    put("isong.txt", "play 'tone'; wait 6000; play 'tone';");
    // start() returns a raw source, which the unique_ptr owns.
    const std::unique_ptr<source> song(load_isong(folder_path())->start());
    // Two plays of the 24000-short tone. wait 6000 delays the second by 12000 shorts (6000 stereo
    // frames), so 12000 + 24000 = 36000.
    std::vector<short> ours(36000);
    ASSERT_EQ(song->read(ours.data(), ours.size()), ours.size());
    const std::vector<short> theirs = test::opusfile_decode(tone);
    ASSERT_EQ(theirs.size(), 24000u);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int first = i < theirs.size() ? theirs[i] : 0;
        const int second = i >= 12000 ? theirs[i - 12000] : 0;
        // Overlapping samples add and clamp to 16 bits, so for example 30000 + 10000 gives 32767.
        ASSERT_EQ(ours[i], std::clamp(first + second, -32768, 32767)) << i;
    }
}

TEST_F(IsongFolder, PositionsNameTheScriptFile) {
    put("isong.txt", "play 'a';\nwait;");
    try {
        load_isong(folder_path());
        FAIL() << "no error";
    } catch (const parse_error& e) {
        const std::string* file = boost::get_error_info<file_name_info>(e);
        ASSERT_NE(file, nullptr);
        // The position names the real script path rather than test/isong.txt.
        EXPECT_EQ(*file, (folder_path() / "isong.txt").str());
    }
}

TEST_F(IsongFolder, AMissingScriptIsFileNotFound) {
    put("a.opus", test::fixture("tone_250ms.opus"));
    // Opus files without an isong.txt still fail.
    EXPECT_THROW(load_isong(folder_path()), file_not_found);
}

TEST_F(IsongFolder, TheCacheReadsEachSongOnceAndRetriesAFailure) {
    put("one/isong.txt", "event e;");
    // Songs are looked up as subfolders of the given root.
    isong_cache cache(folder_path());
    const clip_ptr one = cache.get_clip("one");
    ASSERT_TRUE(one);
    // The same pointer a second time shows the song was read only once.
    EXPECT_EQ(cache.get_clip("one"), one);
    EXPECT_THROW(cache.get_clip("two"), file_not_found);
    put("two/isong.txt", "wait 1;");
    // The earlier failure was not kept, so once the script exists the same name loads.
    EXPECT_TRUE(cache.get_clip("two"));
}

} // namespace
} // namespace corvane::audio
