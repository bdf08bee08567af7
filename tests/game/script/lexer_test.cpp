/*
 * Lexes short texts and compares every token's kind, text, line and column, together with the
 * error-level log lines, against tables. Errors never stop lexing: the tables also fix which
 * tokens still come out after each error. The last tests check that lex appends to the vector it
 * is given and how a token prints.
 */
#include "game/script/lexer.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// Holds a token's fields without its file, so whole lists can be compared with ==. Printing goes
// through token's own operator<<, so failures read like lexer output.
struct tok {
    token::token_type type;
    std::string text;
    int line;
    int column;

    friend bool operator==(const tok&, const tok&) = default;
    friend std::ostream& operator<<(std::ostream& os, const tok& t) {
        return os << token("f", t.line, t.column, t.type, t.text);
    }
};

// Short aliases keep each table row on one line.
constexpr auto W = token::word;
constexpr auto S = token::symbol;
constexpr auto Q = token::string;
constexpr auto NL = token::newline;
constexpr auto IN = token::indent;
constexpr auto DE = token::dedent;
constexpr auto END = token::eof;

// Builds the error text for file f, the name lex_text always passes.
std::string error_at(int line, int column, const std::string& what) {
    return "Lexer error in file \"f\" at line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": " + what;
}

struct lexed {
    std::vector<tok> tokens;
    std::vector<std::string> errors;
};

// Checks each token's file, then keeps only error-level log lines, so warnings cannot change the
// result.
lexed lex_text(const std::string& text) {
    corvane::test::log_capture capture;
    boost::container::vector<token> tokens;
    lex(text, tokens, "f");
    lexed result;
    for (const token& t : tokens) {
        EXPECT_EQ(t.file, "f");
        result.tokens.push_back({t.type, t.text, t.line, t.column});
    }
    result.errors = capture.texts(log_level::error);
    return result;
}

struct lexer_case {
    const char* name;
    std::string text;
    std::vector<tok> tokens;
    std::vector<std::string> errors;
};

// A text with no tokens gives only end-of-file, at 1:1. Otherwise every text ends in a newline
// token, even without a final line break. An indent sits at the first column of its line's first
// word. Dedents come before the next token, one per level, and any still open are closed at the
// end of the text. A dedent to a column never indented is logged and still produced. Blank lines,
// comment lines and line breaks inside brackets give no tokens.
TEST(Lexer, Table) {
    const lexer_case cases[] = {
        {"empty", "", {{END, "", 1, 1}}, {}},
        {"one word", "a", {{W, "a", 1, 1}, {NL, "", 1, 2}, {END, "", 1, 2}}, {}},
        {"one line", "a\n", {{W, "a", 1, 1}, {NL, "", 2, 1}, {END, "", 2, 1}}, {}},
        {"block",
         "a:\n    b\nc\n",
         {{W, "a", 1, 1},
          {S, ":", 1, 2},
          {NL, "", 2, 1},
          {IN, "", 2, 5},
          {W, "b", 2, 5},
          {NL, "", 3, 1},
          {DE, "", 3, 1},
          {W, "c", 3, 1},
          {NL, "", 4, 1},
          {END, "", 4, 1}},
         {}},
        {"nested blocks end with the text",
         "a\n  b\n    c",
         {{W, "a", 1, 1},
          {NL, "", 2, 1},
          {IN, "", 2, 3},
          {W, "b", 2, 3},
          {NL, "", 3, 1},
          {IN, "", 3, 5},
          {W, "c", 3, 5},
          {NL, "", 3, 6},
          {DE, "", 3, 6},
          {DE, "", 3, 6},
          {END, "", 3, 6}},
         {}},
        {"dedent to an unused column",
         "a\n    b\n  c\n",
         {{W, "a", 1, 1},
          {NL, "", 2, 1},
          {IN, "", 2, 5},
          {W, "b", 2, 5},
          {NL, "", 3, 1},
          {DE, "", 3, 3},
          {W, "c", 3, 3},
          {NL, "", 4, 1},
          {END, "", 4, 1}},
         {error_at(3, 3, "Indentation error")}},
        {"blank and comment lines",
         "a\n\n        # note\n   \n  \nb # tail\n",
         {{W, "a", 1, 1}, {NL, "", 2, 1}, {W, "b", 6, 1}, {NL, "", 7, 1}, {END, "", 7, 1}},
         {}},
        {"brackets join lines",
         "f(1,\n      2)\nx",
         {{W, "f", 1, 1},
          {S, "(", 1, 2},
          {W, "1", 1, 3},
          {S, ",", 1, 4},
          {W, "2", 2, 7},
          {S, ")", 2, 8},
          {NL, "", 3, 1},
          {W, "x", 3, 1},
          {NL, "", 3, 2},
          {END, "", 3, 2}},
         {}},
        {"two-character symbols",
         "a<=b=<c!=!",
         {{W, "a", 1, 1},
          {S, "<=", 1, 2},
          {W, "b", 1, 4},
          {S, "=", 1, 5},
          {S, "<", 1, 6},
          {W, "c", 1, 7},
          {S, "!=", 1, 8},
          {S, "!", 1, 10},
          {NL, "", 1, 11},
          {END, "", 1, 11}},
         {}},
        {"tab between words",
         "a\tb",
         {{W, "a", 1, 1}, {W, "b", 1, 5}, {NL, "", 1, 6}, {END, "", 1, 6}},
         {error_at(1, 2, "Unrecognized character: \t (0x09)")}},
        {"carriage returns",
         "a\r\n  \r\n",
         {{W, "a", 1, 1}, {NL, "", 2, 1}, {IN, "", 2, 3}, {NL, "", 3, 1}, {DE, "", 3, 1}, {END, "", 3, 1}},
         {error_at(1, 2, "Unrecognized character: \r (0x0d)"),
          error_at(2, 3, "Unrecognized character: \r (0x0d)")}},
        {"high byte, quote and word characters",
         "\xe9@spawn $x 'q",
         {{W, "@spawn", 1, 2}, {W, "$x", 1, 9}, {W, "q", 1, 13}, {NL, "", 1, 14}, {END, "", 1, 14}},
         {error_at(1, 1, "Unrecognized character: \xe9 (0xffffffe9)"),
          error_at(1, 12, "Unrecognized character: ' (0x27)")}},
        {"string escapes",
         "\"a\\tb\\n\\\"\\\\\\\nc\nd\"",
         {{Q, "a\\tb\n\"\\c\nd", 1, 1}, {NL, "", 3, 3}, {END, "", 3, 3}},
         {}},
        {"adjacent strings",
         "\"a\" \"\"",
         {{Q, "a", 1, 1}, {Q, "", 1, 5}, {NL, "", 1, 7}, {END, "", 1, 7}},
         {}},
        {"unterminated string",
         "a \"bc",
         {{W, "a", 1, 1}, {NL, "", 1, 6}, {END, "", 1, 6}},
         {error_at(1, 6, "Unterminated string")}},
        {"closing bracket without an opening one",
         ")",
         {{S, ")", 1, 1}, {NL, "", 1, 2}, {END, "", 1, 2}},
         {error_at(1, 1, "Unmatched bracket")}},
        {"bracket left open",
         "(a\n",
         {{S, "(", 1, 1}, {W, "a", 1, 2}, {NL, "", 2, 1}, {END, "", 2, 1}},
         {error_at(2, 1, "Unmatched bracket")}},
        {"line continuation and a stray backslash",
         "a \\\n  b \\ c",
         {{W, "a", 1, 1}, {W, "b", 2, 3}, {W, "c", 2, 7}, {NL, "", 2, 8}, {END, "", 2, 8}},
         {error_at(2, 6, "'\\' at position other than end of line")}},
        {"numbers are words",
         "x = -0x1F 3d",
         {{W, "x", 1, 1},
          {S, "=", 1, 3},
          {S, "-", 1, 5},
          {W, "0x1F", 1, 6},
          {W, "3d", 1, 11},
          {NL, "", 1, 13},
          {END, "", 1, 13}},
         {}},
    };
    for (const auto& c : cases) {
        const lexed result = lex_text(c.text);
        EXPECT_EQ(result.tokens, c.tokens) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
    }
}

// Each call adds word, newline and end-of-file, so the second call's word is at index 3 and
// carries its own file.
TEST(Lexer, AppendsToTheTokensGiven) {
    boost::container::vector<token> tokens;
    lex("a", tokens, "f");
    lex("b", tokens, "g");
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[3].text, "b");
    EXPECT_EQ(tokens[3].file, "g");
}

// Text in quotes appears for words and strings but not for an empty dedent. An out-of-range kind
// prints a fixed placeholder with the position.
TEST(Token, PrintsKindTextAndPosition) {
    const struct {
        token t;
        const char* text;
    } rows[] = {
        {token("items/x.txt", 3, 5, token::word, "speed"),
         "WORD ('speed') [File: 'items/x.txt' Line: 3 Column: 5]"},
        {token("f", 1, 2, token::dedent, ""), "DEDENT [File: 'f' Line: 1 Column: 2]"},
        {token("f", 1, 2, token::string, "s"), "STRING ('s') [File: 'f' Line: 1 Column: 2]"},
        {token("f", 1, 2, static_cast<token::token_type>(9), "x"), "<unkown> [File: 'f' Line: 1 Column: 2]"},
    };
    for (const auto& r : rows) {
        std::ostringstream out;
        out << r.t;
        EXPECT_EQ(out.str(), r.text);
    }
}

} // namespace
} // namespace corvane::tessera
