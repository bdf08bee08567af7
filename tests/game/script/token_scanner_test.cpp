/*
 * Tests token_scanner over tokens made by lex. It covers integer and hex parsing, the text and
 * position of parse errors, block extraction after a colon, recovery with skip_rest_of_line, and
 * the standalone read_hex_literal. Each test lexes a text with scan_text and builds a scanner over
 * the whole vector or over a sub-range. It then drives the accept calls in the order a data reader
 * would and checks where the cursor stands afterwards.
 */
#include "game/script/token_scanner.h"

#include "expect_error.h"
#include "game/script/lexer.h"
#include "game/script/parse_error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// The file name given here is what parse errors print in their "[File: ...]" part.
boost::container::vector<token> scan_text(const std::string& text, const std::string& file = "f") {
    boost::container::vector<token> tokens;
    lex(text, tokens, file);
    return tokens;
}

// Renders a range as space-separated token texts, with newline, indent and dedent shown as "|",
// ">" and "<" so a block's shape compares as one string; for example "b = 1\n" becomes "b = 1 | ".
std::string texts(token_range range) {
    std::string result;
    for (token_iterator t = range.first; t != range.second; ++t)
        result += (t->type == token::newline  ? "|"
                   : t->type == token::indent ? ">"
                   : t->type == token::dedent ? "<"
                                              : t->text) +
                  std::string(" ");
    return result;
}

TEST(TokenScanner, AcceptInt) {
    const struct {
        const char* text;
        int result;
        const char* error;
    } rows[] = {
        {"5", 5, nullptr},
        {"-5", -5, nullptr},
        {"- - 5", 5, nullptr},
        {"- - - 7", -7, nullptr},
        {"0x1F", 31, nullptr},
        {"0x1Fz", 31, nullptr},
        {"0xff", 255, nullptr},
        {"0x0x10", 16, nullptr},
        {"2147483647", 2147483647, nullptr},
        {"-0x7FFFFFFF", -2147483647, nullptr},
        {"0x", 0, "Parse error on WORD ('0x') [File: 'f' Line: 1 Column: 1]: Expected numeric literal"},
        {"12ab", 0, "Parse error on WORD ('12ab') [File: 'f' Line: 1 Column: 1]: Expected numeric literal"},
        {"2147483648", 0,
         "Parse error on WORD ('2147483648') [File: 'f' Line: 1 Column: 1]: Expected numeric literal"},
        {"0xG", 0, "Parse error on WORD ('0xG') [File: 'f' Line: 1 Column: 1]: Illegal hex literal"},
        {"0x80000000", 0,
         "Parse error on WORD ('0x80000000') [File: 'f' Line: 1 Column: 1]: Illegal hex literal"},
        {"- :", 0, "Parse error on SYMBOL (':') [File: 'f' Line: 1 Column: 3]: expected word"},
    };
    // The rows show that unary minus may repeat, each one flipping the sign ("- - - 7" gives -7),
    // that hex digits stop at the first non-hex character ("0x1Fz" gives 31), and that a value
    // above INT_MAX, decimal or hex, is rejected rather than wrapped.
    for (const auto& r : rows) {
        const auto tokens = scan_text(r.text);
        token_scanner s(tokens);
        if (!r.error) {
            EXPECT_EQ(s.accept_int(), r.result) << r.text;
            // After a good number the cursor sits on the line's newline, so the signs and the
            // whole word were consumed.
            EXPECT_EQ(s->type, token::newline) << r.text;
            continue;
        }
        // The expected text names the token at the cursor with its type, text, file, and 1-based
        // line and column.
        corvane::test::expect_error<parse_error>([&] { s.accept_int(); }, r.error);
    }
}

TEST(TokenScanner, AFailedNumberLeavesTheCursorAfterItsWord) {
    const auto tokens = scan_text("12ab next");
    token_scanner s(tokens);
    // The throw still consumes "12ab", so reading can go on with the following word.
    EXPECT_THROW(s.accept_int(), parse_error);
    EXPECT_EQ(s.accept_name(), "next");
}

TEST(TokenScanner, ErrorsNameTheTokenWithItsPlace) {
    const auto tokens = scan_text("a\nb\nspeed:  = 3\n", "items/x.txt");
    token_scanner s(tokens);
    s.accept_name();
    s.accept_newline();
    EXPECT_TRUE(s.token_is_keyword("b"));
    EXPECT_FALSE(s.token_is_symbol("b"));
    corvane::test::expect_error<parse_error>([&] { s.accept_symbol(":"); },
                                    "Parse error on WORD ('b') [File: 'items/x.txt' Line: 2 Column: 1]: "
                                    "expected symbol ':'");
    // Both failures quote the same 'b', so a failed accept leaves the cursor where it was.
    corvane::test::expect_error<parse_error>([&] { s.accept_keyword("c"); },
                                    "Parse error on WORD ('b') [File: 'items/x.txt' Line: 2 Column: 1]: "
                                    "expected keyword 'c'");
    // Two steps pass over "b" and its newline to reach "speed".
    ++s;
    ++s;
    EXPECT_EQ(s.accept_name(), "speed");
    s.accept_symbol(":");
    corvane::test::expect_error<parse_error>(
        [&] { s.accept_name(); },
        "Parse error on SYMBOL ('=') [File: 'items/x.txt' Line: 3 Column: 9]: expected word");
    const struct {
        void (*accept)(token_scanner&);
        const char* message;
    } rows[] = {
        {[](token_scanner& t) { t.accept_string(); }, "expected string"},
        {[](token_scanner& t) { t.accept_newline(); }, "expected newline"},
        {[](token_scanner& t) { t.accept_indent(); }, "expected indent"},
        {[](token_scanner& t) { t.accept_dedent(); }, "expected dedent"},
    };
    // Each accept of the wrong kind fails on the same '=' token with its own expected-kind text.
    for (const auto& r : rows)
        corvane::test::expect_error<parse_error>(
            [&] { r.accept(s); }, std::string("Parse error on SYMBOL ('=') [File: 'items/x.txt' Line: 3 "
                                              "Column: 9]: ") +
                                      r.message);
    // A parse_error built from a message alone has no token part, so its text is "Parse error: "
    // plus the message.
    corvane::test::expect_error<parse_error>([] { throw parse_error("Illegal symbol:  'q'"); },
                                    "Parse error: Illegal symbol:  'q'");
}

TEST(TokenScanner, TheEndIsEofAndReadingItWarns) {
    const auto tokens = scan_text("");
    token_scanner s(tokens);
    EXPECT_TRUE(s.at_end());
    corvane::test::expect_error<parse_error>([&] { s.accept_name(); },
                                    "Parse error on EOF [File: 'f' Line: 1 Column: 1]: expected word");
    corvane::test::log_capture capture;
    // Reading the current token at the end does not throw; it logs a warning, which the capture
    // opened just before collects.
    EXPECT_EQ(s->type, token::eof);
    EXPECT_EQ(
        capture.texts(),
        std::vector<std::string>{
            "Warning: Token 'EOF [File: 'f' Line: 1 Column: 1]' beyond the end of token stream accessed."});
}

// After a colon, accept_block takes a newline-and-indent block or, failing that, the rest of the
// line; a colon followed by a newline with no indent is an error.
TEST(TokenScanner, AcceptBlockForms) {
    const auto tokens = scan_text("a:\n    b = 1\n    c:\n        d\ne: f g\nh:\ni\n");
    token_scanner s(tokens);
    s.accept_name();
    s.accept_symbol(":");
    const token_range block = s.accept_block();
    EXPECT_EQ(texts(block), "b = 1 | c : | > d | < ");
    // The range holds the inner dedent after d but stops at the dedent that closes the block, and
    // the scanner resumes after it at "e".
    EXPECT_EQ(block.second->type, token::dedent);
    EXPECT_EQ(s.accept_name(), "e");
    s.accept_symbol(":");
    const token_range line = s.accept_block();
    EXPECT_EQ(texts(line), "f g | ");
    // A one-line block includes its newline, and its end is the first token of the next line.
    EXPECT_EQ(line.second->text, "h");
    s.accept_name();
    s.accept_symbol(":");
    corvane::test::expect_error<parse_error>(
        [&] { s.accept_block(); }, "Parse error on WORD ('i') [File: 'f' Line: 7 Column: 1]: block expected");

    // A returned range can seed a new scanner, as a reader does to parse a block's contents.
    token_scanner nested(block);
    nested.accept_name();
    EXPECT_FALSE(nested.at_end());
}

TEST(TokenScanner, AcceptBlockErrorsAtTheEndOfARange) {
    const auto tokens = scan_text("a:\n  b\nc: d\n");
    // a : | > b | < c : d | EOF
    token_scanner open_block(&tokens[2], &tokens[5]);
    corvane::test::expect_error<parse_error>(
        [&] { open_block.accept_block(); },
        "Parse error on NEWLINE [File: 'f' Line: 3 Column: 1]: indent unmatched by dedent");
    // The range holds only "d", with no newline, so the error names the token at its end,
    // tokens[10].
    token_scanner line(&tokens[9], &tokens[10]);
    corvane::test::expect_error<parse_error>(
        [&] { line.accept_block(); },
        "Parse error on NEWLINE [File: 'f' Line: 4 Column: 1]: unterminated line");
    // An empty range has nothing to form a block, so the error names tokens[9], the token at its
    // start.
    token_scanner empty(&tokens[9], &tokens[9]);
    corvane::test::expect_error<parse_error>(
        [&] { empty.accept_block(); },
        "Parse error on WORD ('d') [File: 'f' Line: 3 Column: 4]: block expected");
}

// Reads "name: block" entries as the data readers do, keeping the names that parsed.
std::vector<std::string> read_entries(const std::string& text) {
    const auto tokens = scan_text(text);
    token_scanner s(tokens);
    std::vector<std::string> names;
    while (!s.at_end()) {
        try {
            const std::string name = s.accept_name();
            s.accept_symbol(":");
            s.accept_block();
            names.push_back(name);
        } catch (const parse_error&) {
            // skip_rest_of_line moves to the next entry at the same level, so a bad entry is
            // dropped and the loop keeps going until the end.
            s.skip_rest_of_line();
        }
    }
    return names;
}

TEST(TokenScanner, SkipRestOfLineReachesTheNextEntryOfTheLevel) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } rows[] = {
        {"one: 1\ntwo = 2:\n    x\n    y:\n        z\nthree: 3\n", {"one", "three"}},
        {"one = 1\ntwo: 2\n", {"two"}},
        {"    a: 1\n    b: 2\nc: 3\n", {"c"}},
        {"  a x:\n    b\n  c\nd: 4\n", {"d"}},
        {"bad\n", {}},
    };
    // In the first row, "two = 2:" fails at '=', and the skip also passes its indented lines to
    // land on "three"; text that starts indented is skipped through to the first entry at the
    // outer level.
    for (const auto& r : rows)
        EXPECT_EQ(read_entries(r.text), r.names) << r.text;
}

// A leading "0X" is accepted ("0X10" gives 16), while empty text, non-hex digits and values above
// INT_MAX make read_hex_literal return false.
TEST(TokenScanner, HexLiteralsReadLikeAStream) {
    const struct {
        const char* digits;
        bool ok;
        int value;
    } rows[] = {{"1F", true, 31}, {"ff", true, 255}, {"0X10", true, 16},    {"7fffffff", true, 2147483647},
                {"", false, 0},   {"zz", false, 0},  {"80000000", false, 0}};
    for (const auto& r : rows) {
        int n = 0;
        EXPECT_EQ(read_hex_literal(r.digits, n), r.ok) << r.digits;
        // n is compared only when the read succeeds.
        if (r.ok) {
            EXPECT_EQ(n, r.value) << r.digits;
        }
    }
}

} // namespace
} // namespace corvane::tessera
