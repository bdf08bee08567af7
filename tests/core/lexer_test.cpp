/*
 * Tests lex, which turns source text into tokens, each with a type, text, line and column, and
 * logs errors and warnings that name the file. lex_text runs lex under the file name "t.txt",
 * copies each token into a plain tok, and copies every captured log line into a msg. check then
 * compares both lists with a named case, so most tests are tables of input, expected tokens and
 * expected messages. Later tests cover reading real files, how tokens are printed, and random
 * quoted texts that must lex back to their original bytes.
 */
#include "core/lexer.h"

#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "util/exception.h"
#include "util/fs/path.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

using corvane::test::log_capture;

// A plain copy of a token's fields that can be built in table rows and compared with ==.
struct tok {
    token::token_type type;
    std::string text;
    int line;
    int column;
};

bool operator==(const tok& a, const tok& b) {
    return a.type == b.type && a.text == b.text && a.line == b.line && a.column == b.column;
}

std::ostream& operator<<(std::ostream& os, const tok& t) {
    // Builds a real token under the fixed file name only to reuse its printing in failure output.
    return os << token(qstring("t.txt"), t.line, t.column, t.type, qstring(t.text));
}

struct msg {
    log_level level;
    std::string text;
};

bool operator==(const msg& a, const msg& b) {
    return a.level == b.level && a.text == b.text;
}

std::ostream& operator<<(std::ostream& os, const msg& m) {
    // Shows the level as a number and quotes the text through gtest, so control bytes in messages
    // are visible.
    return os << static_cast<int>(m.level) << " " << ::testing::PrintToString(m.text);
}

// One- and two-letter aliases keep the token tables compact.
constexpr auto W = token::word;
constexpr auto S = token::symbol;
constexpr auto Q = token::string;
constexpr auto SQ = token::single_quote_string;
constexpr auto R = token::resource;

// Rebuilds the exact error line the lexer logs for file "t.txt" at a line and column.
msg error_at(int line, int column, const std::string& what) {
    return {log_level::error, "Lexer error in file \"t.txt\" at line " + std::to_string(line) + ", column " +
                                  std::to_string(column) + ": " + what};
}

msg warning_at(int line, int column, const std::string& what) {
    return {log_level::warning, "Lexer warning in file \"t.txt\" at line " + std::to_string(line) +
                                    ", column " + std::to_string(column) + ": " + what};
}

struct lexed {
    std::vector<tok> tokens;
    std::vector<msg> messages;
};

// The recorder lives only for this call, so just this lex run's log lines are collected, in the
// order they were logged.
lexed lex_text(const std::string& text, bool hash_comments = false) {
    lexed result;
    log_capture recorder;
    lexer_options options;
    options.hash_comments = hash_comments;
    for (const token& t : lex(text, qstring("t.txt"), options)) {
        EXPECT_EQ(t.file, qstring("t.txt"));
        result.tokens.push_back({t.type, t.text.str(), t.line, t.column});
    }
    for (const auto& [level, line] : recorder.lines)
        result.messages.push_back({level, line});
    return result;
}

struct lex_case {
    const char* name;
    std::string input;
    bool hash_comments;
    std::vector<tok> tokens;
    std::vector<msg> messages;
};

// SCOPED_TRACE adds the case name to every failure inside.
void check(const lex_case& c) {
    SCOPED_TRACE(c.name);
    const lexed got = lex_text(c.input, c.hash_comments);
    EXPECT_EQ(got.tokens, c.tokens);
    EXPECT_EQ(got.messages, c.messages);
}

// Numbers begin with a digit and take letters, digits and dots. A sign joins only straight after a
// lower-case e ("1e+5", but "1e+-5" splits after "1e+"), and capital E takes no sign.
TEST(Lexer, WordsNumbersAndComments) {
    const lex_case cases[] = {
        {"empty", "", false, {}, {}},
        {"only blanks and comments", "  \n\n /* c */ \n", true, {}, {}},
        {"hash comment only", "# all of it\n", true, {}, {}},
        {"words", "foo _bar9 x_1", false, {{W, "foo", 1, 1}, {W, "_bar9", 1, 5}, {W, "x_1", 1, 11}}, {}},
        {"minus is never part of a number", "-12", false, {{S, "-", 1, 1}, {W, "12", 1, 2}}, {}},
        {"exponent with lower-case e", "1.5e-3", false, {{W, "1.5e-3", 1, 1}}, {}},
        {"exponent with capital E splits",
         "1E-3",
         false,
         {{W, "1E", 1, 1}, {S, "-", 1, 3}, {W, "3", 1, 4}},
         {}},
        {"number runs",
         "1.2.3 0x1F 10k 12abc 1e+5 0xe+1",
         false,
         {{W, "1.2.3", 1, 1},
          {W, "0x1F", 1, 7},
          {W, "10k", 1, 12},
          {W, "12abc", 1, 16},
          {W, "1e+5", 1, 22},
          {W, "0xe+1", 1, 27}},
         {}},
        {"sign only directly after e",
         "1e+-5",
         false,
         {{W, "1e+", 1, 1}, {S, "-", 1, 4}, {W, "5", 1, 5}},
         {}},
        {"word dot word", "a.b", false, {{W, "a", 1, 1}, {S, ".", 1, 2}, {W, "b", 1, 3}}, {}},
        {"a word does not take a dot", "a1.5", false, {{W, "a1", 1, 1}, {S, ".", 1, 3}, {W, "5", 1, 4}}, {}},
        {"two slashes are no comment", "//x", false, {{S, "/", 1, 1}, {S, "/", 1, 2}, {W, "x", 1, 3}}, {}},
        {"block comment hides star and slash", "/* * / */x", false, {{W, "x", 1, 10}}, {}},
        {"slash star slash does not close", "/*/ x */y", false, {{W, "y", 1, 9}}, {}},
        {"block comment spans lines", "/* a\nb */ c", false, {{W, "c", 2, 6}}, {}},
        {"unclosed block comment", "a /* never closed\n b", false, {{W, "a", 1, 1}}, {}},
        {"slash at the end", "a/", false, {{W, "a", 1, 1}, {S, "/", 1, 2}}, {}},
        {"hash comment", "a # b c\nd", true, {{W, "a", 1, 1}, {W, "d", 2, 1}}, {}},
        {"hash without comments",
         "a # b",
         false,
         {{W, "a", 1, 1}, {W, "b", 1, 5}},
         {error_at(1, 3, "Unrecognized character: # (0x23)")}},
        {"line continuation", "a \\\n  b", false, {{W, "a", 1, 1}, {W, "b", 2, 3}}, {}},
        {"stray backslash",
         "a \\ b",
         false,
         {{W, "a", 1, 1}, {W, "b", 1, 5}},
         {error_at(1, 4, "'\\' at position other than end of line")}},
        {"backslash at the end",
         "a\\",
         false,
         {{W, "a", 1, 1}},
         {error_at(1, 3, "'\\' at position other than end of line")}},
        {"backslash before carriage return",
         "a\\\r\nb",
         false,
         {{W, "a", 1, 1}, {W, "b", 2, 1}},
         {error_at(1, 3, "'\\' at position other than end of line"),
          error_at(1, 3, "Unrecognized character: \r (0x0d)")}},
    };
    for (const lex_case& c : cases)
        check(c);
}

TEST(Lexer, SymbolsAreTakenGreedily) {
    const lex_case cases[] = {
        {"equals twice", "a==b", false, {{W, "a", 1, 1}, {S, "==", 1, 2}, {W, "b", 1, 4}}, {}},
        {"three equals", "===", false, {{S, "==", 1, 1}, {S, "=", 1, 3}}, {}},
        {"minus greater", "->", false, {{S, "-", 1, 1}, {S, ">", 1, 2}}, {}},
        {"doubled with equals", "&&=", false, {{S, "&&=", 1, 1}}, {}},
        {"question marks take no equals",
         "??"
         "=",
         false,
         {{S, "??", 1, 1}, {S, "=", 1, 3}},
         {}},
        {"question mark takes no equals", "?=", false, {{S, "?", 1, 1}, {S, "=", 1, 2}}, {}},
        {"tripled", "+++", false, {{S, "++", 1, 1}, {S, "+", 1, 3}}, {}},
        {"brackets never double", "((", false, {{S, "(", 1, 1}, {S, "(", 1, 2}}, {}},
    };
    for (const lex_case& c : cases)
        check(c);

    // Every symbol the lexer knows. Separated by spaces, each must come out as exactly one symbol
    // token with that text.
    const std::vector<std::string> whole = {
        "!",  "%",  "&",  "(",  ")",  "*",   "+",   ",",   "-",   ".",   "/",   ":",   ";",  "<",
        "=",  ">",  "?",  "@",  "[",  "]",   "^",   "{",   "|",   "}",   "~",   "&&",  "**", "++",
        "--", "::", "<<", ">>", "??", "||",  "!=",  "%=",  "&=",  "*=",  "+=",  "-=",  "/=", ":=",
        "<=", "==", ">=", "^=", "|=", "&&=", "**=", "++=", "--=", "::=", "<<=", ">>=", "||="};
    std::string text;
    for (const std::string& s : whole)
        text += s + " ";
    const lexed got = lex_text(text);
    ASSERT_EQ(got.tokens.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(got.tokens[i].type, S);
        EXPECT_EQ(got.tokens[i].text, whole[i]);
    }
    EXPECT_TRUE(got.messages.empty());
}

TEST(Lexer, Strings) {
    const lex_case cases[] = {
        {"apostrophe in double quotes", "\"it's\"", false, {{Q, "it's", 1, 1}}, {}},
        {"single quotes back to back", "'it''s'", false, {{SQ, "it", 1, 1}, {SQ, "s", 1, 5}}, {}},
        {"escaped double quote", "\"a\\\"b\"", false, {{Q, "a\"b", 1, 1}}, {}},
        {"double quote escape in single quotes", "'a\\\"b'", false, {{SQ, "a\\\"b", 1, 1}}, {}},
        {"apostrophe escape in double quotes", "\"a\\'b\"", false, {{Q, "a\\'b", 1, 1}}, {}},
        {"escaped apostrophe", "'a\\'b'", false, {{SQ, "a'b", 1, 1}}, {}},
        {"unknown escape kept", "\"\\q\"", false, {{Q, "\\q", 1, 1}}, {}},
        {"simple escapes", "\"\\b\\f\\n\\r\\t\\/\\\\\"", false, {{Q, "\b\f\n\r\t/\\", 1, 1}}, {}},
        {"code point escapes", "\"\\u00e9\\xe9\\XE9\"", false, {{Q, "\xC3\xA9\xC3\xA9\xE9", 1, 1}}, {}},
        {"long code point", "\"\\U0001F600\"", false, {{Q, "\xF0\x9F\x98\x80", 1, 1}}, {}},
        {"hex digits stop at a non-digit", "\"\\x41g\\u4Az\"", false, {{Q, "AgJz", 1, 1}}, {}},
        {"hex digits are counted", "\"\\x414\\u00411\"", false, {{Q, "A4A1", 1, 1}}, {}},
        {"escape without digits gives NUL", "\"\\u\"", false, {{Q, std::string(1, '\0'), 1, 1}}, {}},
        {"one hex digit", "\"\\x4\"", false, {{Q, "\x04", 1, 1}}, {}},
        {"raw byte escape without digits", "\"\\Xz\"", false, {{Q, std::string("\0z", 2), 1, 1}}, {}},
        {"tab is kept", "\"\t\" x", false, {{Q, "\t", 1, 1}, {W, "x", 1, 7}}, {}},
        {"carriage return is kept and ends the line",
         "\"\r\" x",
         false,
         {{Q, "\r", 1, 1}, {W, "x", 2, 3}},
         {}},
        {"bytes from 0x80 are kept", "\"\xC3\xA9\" x", false, {{Q, "\xC3\xA9", 1, 1}, {W, "x", 1, 6}}, {}},
        {"line breaks warn per line feed",
         "  \"a\nb\nc\" d",
         false,
         {{Q, "a\nb\nc", 1, 3}, {W, "d", 3, 4}},
         {warning_at(1, 3, "String with embedded line break"),
          warning_at(1, 3, "String with embedded line break")}},
        {"escaped line feed joins lines", "\"a\\\nb\" c", false, {{Q, "ab", 1, 1}, {W, "c", 2, 4}}, {}},
        {"unterminated", "x \"abc", false, {{W, "x", 1, 1}}, {error_at(1, 3, "Unterminated string")}},
        {"unterminated after backslash", "'abc\\", false, {}, {error_at(1, 1, "Unterminated string")}},
    };
    for (const lex_case& c : cases)
        check(c);
}

TEST(Lexer, EscapedCodePointsOutOfRangeThrow) {
    log_capture quiet;
    // Surrogates and values above 0x10FFFF escape from lex as utf8::invalid_code_point. The
    // maximum code point, U+FFFF and \xff are accepted.
    for (const std::string text : {"\"\\uD800\"", "\"\\udfff\"", "\"\\U00110000\"", "\"\\UFFFFFFFF\""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(lex(text, qstring("t.txt"), lexer_options()), utf8::invalid_code_point);
    }
    EXPECT_NO_THROW(lex("\"\\U0010FFFF\\uFFFF\\xff\"", qstring("t.txt"), lexer_options()));
}

TEST(Lexer, SurrogatePairsJoinOnlyWhenAsked) {
    lexer_options joined;
    joined.join_surrogate_pairs = true;
    // With joining on, a high and low surrogate escape pair becomes one code point. The column of
    // x, 17, counts source bytes, not output.
    const auto tokens = lex("\"\\ud83d\\ude00!\" x", qstring("t.txt"), joined);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text.str(), "\xF0\x9F\x98\x80!");
    EXPECT_EQ(tokens[1].column, 17);
    EXPECT_THROW(lex("\"\\ud83d\\ude00\"", qstring("t.txt"), lexer_options()), utf8::invalid_code_point);

    const struct {
        std::string text;
        int line;
        int column;
    } lone[] = {{"\"\\ud83d\"", 1, 1}, {"x\n \"\\ude00\\ud83d\"", 2, 2}, {"'\\ud83d\\u0041'", 1, 1},
                {"\"\\ud83d \\ude00\"", 1, 1}};
    for (const auto& c : lone) {
        SCOPED_TRACE(c.text);
        try {
            lex(c.text, qstring("t.txt"), joined);
            ADD_FAILURE() << "no exception";
        } catch (const invalid_escaped_code_point& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.column, c.column);
        }
    }
}

TEST(Lexer, ResourceNames) {
    const lex_case cases[] = {
        {"resource", "x $(sprites/hero.png)", false, {{W, "x", 1, 1}, {R, "sprites/hero.png", 1, 3}}, {}},
        {"empty resource", "$()", false, {{R, "", 1, 1}}, {}},
        {"verbatim text", "$(a \\n\"b\nc)", false, {{R, "a \\n\"b\nc", 1, 1}}, {}},
        {"parentheses do not nest", "$(a(b))", false, {{R, "a(b", 1, 1}, {S, ")", 1, 7}}, {}},
        {"malformed", "$x y", false, {{W, "y", 1, 4}}, {error_at(1, 2, "Malformed resource name")}},
        {"malformed drops one byte",
         "$xy",
         false,
         {{W, "y", 1, 3}},
         {error_at(1, 2, "Malformed resource name")}},
        {"dollar at the end", "a $", false, {{W, "a", 1, 1}}, {error_at(1, 4, "Malformed resource name")}},
        {"open at the end",
         "$(a\nbc",
         false,
         {},
         {error_at(2, 3, "Unexpected end of file while parsing resource name")}},
    };
    for (const lex_case& c : cases)
        check(c);
}

TEST(Lexer, PositionsTabsAndUnrecognisedBytes) {
    // A tab is an error and moves the column to the next stop of the form 4k+1: "ab\tc" puts c at
    // column 5, and "abcd\te" puts e at 9. A carriage return is reported and ends the line, CR LF
    // counting as one break. Each byte from 0x80 outside strings is its own error, one column
    // wide.
    const lex_case cases[] = {
        {"tab at line start",
         "\tx",
         false,
         {{W, "x", 1, 5}},
         {error_at(1, 1, "Unrecognized character: \t (0x09)")}},
        {"tab to the next stop",
         "ab\tc\nabcd\te",
         false,
         {{W, "ab", 1, 1}, {W, "c", 1, 5}, {W, "abcd", 2, 1}, {W, "e", 2, 9}},
         {error_at(1, 3, "Unrecognized character: \t (0x09)"),
          error_at(2, 5, "Unrecognized character: \t (0x09)")}},
        {"carriage return and line feed",
         "a b\r\n  c\r\n",
         false,
         {{W, "a", 1, 1}, {W, "b", 1, 3}, {W, "c", 2, 3}},
         {error_at(1, 4, "Unrecognized character: \r (0x0d)"),
          error_at(2, 4, "Unrecognized character: \r (0x0d)")}},
        {"lone carriage return ends a line",
         "a\rb",
         false,
         {{W, "a", 1, 1}, {W, "b", 2, 1}},
         {error_at(1, 2, "Unrecognized character: \r (0x0d)")}},
        {"bytes from 0x80 each on their own",
         "\xC3\xA9x",
         false,
         {{W, "x", 1, 3}},
         {error_at(1, 1, "Unrecognized character: \xC3 (0xc3)"),
          error_at(1, 2, "Unrecognized character: \xA9 (0xa9)")}},
        {"other unrecognised bytes",
         std::string("`\x7F\0\x01", 4),
         false,
         {},
         {error_at(1, 1, "Unrecognized character: ` (0x60)"),
          error_at(1, 2, "Unrecognized character: \x7F (0x7f)"),
          error_at(1, 3, std::string("Unrecognized character: ") + '\0' + " (0x00)"),
          error_at(1, 4, "Unrecognized character: \x01 (0x01)")}},
        {"columns count bytes", "\"\xC3\xA9\" x", false, {{Q, "\xC3\xA9", 1, 1}, {W, "x", 1, 6}}, {}},
    };
    for (const lex_case& c : cases)
        check(c);
}

TEST(Lexer, MessagesNameTheFileAsGiven) {
    log_capture recorder;
    // A lone "%" lexes to one symbol without messages, while the token carries the file text
    // unchanged.
    const auto tokens = lex("  %", qstring("dir/%s \"x\".txt"), lexer_options());
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].file, qstring("dir/%s \"x\".txt"));
    lex("\"", qstring("dir/%s.txt"), lexer_options());
    ASSERT_EQ(recorder.lines.size(), 1u);
    // The "%s" in the name appears literally, so the file name is not used as a format string.
    EXPECT_EQ(recorder.lines[0].second,
              "Lexer error in file \"dir/%s.txt\" at line 1, column 1: Unterminated string");
}

// A file is read as text (byte-order mark dropped, line ends made line feeds) and its
// path's text names every token and message.
TEST(Lexer, FilesAreReadAsTextAndNamedByTheirPath) {
    const corvane::test::temp_folder folder;
    folder.put("sub/a.txt", "\xEF\xBB\xBFname = 1 # note\r\n`  \"x\xC3\xA9\"\r\n");
    const fs::path file = fs::path_from_native(folder.at("sub/a.txt"));
    const qstring name(file.str());
    // A path's text is "ROOT" followed by the native location, and that text is what tokens and
    // messages carry.
    ASSERT_EQ(name.str(), "ROOT" + folder.at("sub/a.txt"));

    log_capture recorder;
    lexer_options options;
    options.hash_comments = true;
    std::vector<tok> tokens;
    for (const token& t : lex(file, options)) {
        EXPECT_EQ(t.file, name);
        tokens.push_back({t.type, t.text.str(), t.line, t.column});
    }
    EXPECT_EQ(tokens,
              (std::vector<tok>{{W, "name", 1, 1}, {S, "=", 1, 6}, {W, "1", 1, 8}, {Q, "x\xC3\xA9", 2, 4}}));
    EXPECT_EQ(recorder.lines,
              (std::vector<std::pair<log_level, std::string>>{
                  {log_level::error, "Lexer error in file \"" + name.str() +
                                         "\" at line 2, column 1: Unrecognized character: ` (0x60)"}}));
}

TEST(Lexer, AFileThatCannotBeReadThrows) {
    const corvane::test::temp_folder folder;
    // Lexing a path that does not exist throws file_not_found.
    EXPECT_THROW(lex(fs::path_from_native(folder.at("missing.txt")), lexer_options()), file_not_found);
}

TEST(Token, PrintsKindTextAndPosition) {
    struct row {
        int type;
        const char* printed;
    };
    // Symbol, word, string and resource print their kind name and text, and EOF prints without
    // text. The single-quoted kind and out-of-range values print the placeholder without text.
    const row rows[] = {
        {token::symbol, "SYMBOL ('foo') [File: 'a.txt' Line: 3 Column: 5]"},
        {token::word, "WORD ('foo') [File: 'a.txt' Line: 3 Column: 5]"},
        {token::string, "STRING ('foo') [File: 'a.txt' Line: 3 Column: 5]"},
        {token::single_quote_string, "<unkown> [File: 'a.txt' Line: 3 Column: 5]"},
        {token::resource, "RESOURCE ('foo') [File: 'a.txt' Line: 3 Column: 5]"},
        {token::eof, "EOF [File: 'a.txt' Line: 3 Column: 5]"},
        {6, "<unkown> [File: 'a.txt' Line: 3 Column: 5]"},
        {-1, "<unkown> [File: 'a.txt' Line: 3 Column: 5]"},
    };
    for (const row& r : rows) {
        std::ostringstream out;
        out << token(qstring("a.txt"), 3, 5, static_cast<token::token_type>(r.type), qstring("foo"));
        EXPECT_EQ(out.str(), r.printed);
    }
}

// Any byte from 0 to 255, so NUL, line feeds and invalid UTF-8 all occur.
std::string random_bytes(std::mt19937& random, std::size_t length) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s += static_cast<char>(byte(random));
    return s;
}

// Valid UTF-8 from code points, about 70% of them below 0x800. Surrogates are skipped, since they
// are not encodable code points. The result can run up to three bytes past length, because the
// loop stops only once it is reached.
std::string random_utf8(std::mt19937& random, std::size_t length) {
    std::uniform_int_distribution<std::uint32_t> small(0, 0x7FF), any(0, 0x10FFFF);
    std::bernoulli_distribution pick_small(0.7);
    std::string s;
    while (s.size() < length) {
        const std::uint32_t cp = pick_small(random) ? small(random) : any(random);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        utf8::append(cp, std::back_inserter(s));
    }
    return s;
}

// Quoting with either quote character in either mode and lexing the quoted forms gives the texts back.
TEST(Lexer, QuotedRandomTextsLexBack) {
    // A fixed seed makes every run lex the same sources.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int round = 0; round < 300; ++round) {
        // Even rounds quote arbitrary bytes with quote's raw flag set, and odd rounds quote valid
        // UTF-8 with it clear.
        const bool raw = round % 2 == 0;
        std::vector<std::string> texts;
        std::string source;
        for (int i = 0; i < 4; ++i) {
            texts.push_back(raw ? random_bytes(random, length(random)) : random_utf8(random, length(random)));
            // Double and single quotes alternate, separated by a blank or a line feed, so odd
            // positions must come back as single-quoted strings.
            source += qstring(texts.back()).quote(i % 2 ? '\'' : '"', raw).str() + (i % 2 ? "\n" : " ");
        }
        const lexed got = lex_text(source);
        ASSERT_EQ(got.tokens.size(), texts.size()) << ::testing::PrintToString(source);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(got.tokens[i].type, i % 2 ? SQ : Q);
            EXPECT_EQ(got.tokens[i].text, texts[i]) << ::testing::PrintToString(source);
        }
        // The random texts contain line feeds, and a literal one in a string would warn. An empty
        // message list therefore shows that quote writes line feeds as escapes.
        EXPECT_TRUE(got.messages.empty());
    }
}

} // namespace
} // namespace corvane
