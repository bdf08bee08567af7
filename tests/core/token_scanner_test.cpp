/*
 * Exercises token_scanner over tokens produced by lex with hash comments on. It covers the numeric
 * accepts and their literal rules, the typed accepts for words, strings, resources, symbols and
 * keywords, and the file, line and column that every failure carries. Logical lines come from
 * indentation: begin_line and end_line nest, and accept_line and accept_block cut sub-scanners
 * whose end positions decide where errors after their last token point. The helper expect_failure
 * checks a thrown parse_error's message and position, and check_numbers runs the numeric tables. A
 * last test checks that the polynomial parsers read nothing.
 */
#include "core/token_scanner.h"

#include "core/lexer.h"
#include "support/log_capture.h"
#include "core/polynomial_parsers.h"
#include "util/exception.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace corvane {
namespace {

using tokens_t = boost::container::vector<token>;

// Lexes while a log_capture is alive and names the source s.txt, which is the file every at(...)
// position below expects.
tokens_t lexed(const std::string& text) {
    corvane::test::log_capture quiet;
    lexer_options options;
    options.hash_comments = true;
    return lex(text, qstring("s.txt"), options);
}

struct where {
    std::string file;
    int line;
    int column;
};

// Runs f, which must throw parse_error, and checks the message and the position.
void expect_failure(const std::function<void()>& f, const std::string& message, const where& at) {
    // If f returns, ADD_FAILURE records the miss. Exceptions other than parse_error are not caught
    // here.
    try {
        f();
        ADD_FAILURE() << "no parse_error, expected " << message;
    } catch (const parse_error& e) {
        EXPECT_EQ(*boost::get_error_info<error_description_info>(e), message);
        EXPECT_EQ(*boost::get_error_info<file_name_info>(e), at.file);
        EXPECT_EQ(*boost::get_error_info<line_info>(e), at.line);
        EXPECT_EQ(*boost::get_error_info<column_info>(e), at.column);
    }
}

where at(int line, int column) {
    return {"s.txt", line, column};
}

struct number_case {
    std::string input;
    std::variant<std::uint64_t, std::int64_t, double> value; // expected value when message is empty
    std::string message;
    int error_column = 0;  // on line 1
    int cursor_column = 0; // where the cursor stands after the error; 0 for the end
};

template <typename T>
void check_numbers(const number_case* cases, std::size_t count, T (token_scanner::*accept)()) {
    for (std::size_t i = 0; i < count; ++i) {
        const number_case& c = cases[i];
        SCOPED_TRACE(c.input);
        // The trailing " ;" gives every input a following token. After a success the scanner must
        // stand on it, which proves the number was consumed and nothing more. After a failure the
        // cursor can still be inspected.
        const tokens_t tokens = lexed(c.input + " ;");
        token_scanner s(tokens);
        if (c.message.empty()) {
            const T got = (s.*accept)();
            if constexpr (std::is_same_v<T, double>) {
                const double expected = std::get<double>(c.value);
                EXPECT_EQ(got, expected);
                // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately.
                EXPECT_EQ(std::signbit(got), std::signbit(expected));
            } else {
                EXPECT_EQ(got, std::get<T>(c.value));
            }
            EXPECT_TRUE(s.token_is_symbol(";"));
            continue;
        }
        expect_failure([&] { (s.*accept)(); }, c.message, at(1, c.error_column));
        ASSERT_FALSE(s.at_end());
        // cursor_column shows whether a failure consumed the number. Column 1 means the scanner
        // stands again on the first token, sign included.
        EXPECT_EQ(s->column, c.cursor_column);
    }
}

TEST(TokenScanner, AcceptUint) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::string illegal = "Illegal numeric literal";
    // Suffix k multiplies by 1024 and M by 1048576, so 10k is 10240, 2M is 2097152 and 0x10k is 16
    // × 1024 = 16384. The largest M input is 2^44 - 1, and (2^44 - 1) × 2^20 = 2^64 - 2^20 = max -
    // 2^20 + 1. One more, 2^44 M, is 2^64 and overflows, and so does 2^54 k. "007" stays decimal
    // (7). Uppercase X and K and lowercase m are rejected. Plus tokens may precede the number;
    // when what follows them fails, the cursor returns to column 1.
    const number_case cases[] = {
        {"0", std::uint64_t(0), "", 0, 0},
        {"007", std::uint64_t(7), "", 0, 0},
        {"0x1F", std::uint64_t(31), "", 0, 0},
        {"0xff", std::uint64_t(255), "", 0, 0},
        {"0o17", std::uint64_t(15), "", 0, 0},
        {"0b101", std::uint64_t(5), "", 0, 0},
        {"10k", std::uint64_t(10240), "", 0, 0},
        {"2M", std::uint64_t(2097152), "", 0, 0},
        {"0x10k", std::uint64_t(16384), "", 0, 0},
        {"+ 5", std::uint64_t(5), "", 0, 0},
        {"+ + 5", std::uint64_t(5), "", 0, 0},
        {"18446744073709551615", max, "", 0, 0},
        {"0xFFFFFFFFFFFFFFFF", max, "", 0, 0},
        {"17592186044415M", max - (std::uint64_t(1) << 20) + 1, "", 0, 0},
        {"18014398509481983k", max - (std::uint64_t(1) << 10) + 1, "", 0, 0},
        {"0x", {}, illegal, 1, 1},
        {"0X1F", {}, illegal, 1, 1},
        {"1K", {}, illegal, 1, 1},
        {"1m", {}, illegal, 1, 1},
        {"1kk", {}, illegal, 1, 1},
        {"1.5", {}, illegal, 1, 1},
        {"1e5", {}, illegal, 1, 1},
        {"0b2", {}, illegal, 1, 1},
        {"0xg", {}, illegal, 1, 1},
        {"1_000", {}, illegal, 1, 1},
        {"18446744073709551616", {}, illegal, 1, 1},
        {"99999999999999999999999", {}, illegal, 1, 1},
        {"0x10000000000000000", {}, illegal, 1, 1},
        {"17592186044416M", {}, illegal, 1, 1},
        {"18014398509481984k", {}, illegal, 1, 1},
        {"abc", {}, "expected number", 1, 1},
        {"\"5\"", {}, "expected number", 1, 1},
        {"-5", {}, "expected number", 1, 1},
        {"+ x", {}, "expected number", 3, 1},
        {"+ + 0x", {}, illegal, 5, 1},
    };
    check_numbers(cases, std::size(cases), &token_scanner::accept_uint);
}

TEST(TokenScanner, AcceptInt) {
    // A single minus may come before plus signs ("- + 5" is -5), but a minus after a plus, or a
    // second minus, fails. Values one past the int64 range are consumed and then rejected, so the
    // error and the cursor point at the ';' (columns 21 and 22). A magnitude beyond uint64 instead
    // fails as an illegal literal at the digits, with the cursor back on the sign.
    const number_case cases[] = {
        {"42", std::int64_t(42), "", 0, 0},
        {"- 0", std::int64_t(0), "", 0, 0},
        {"-0x10", std::int64_t(-16), "", 0, 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), "", 0, 0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), "", 0, 0},
        {"- + 5", std::int64_t(-5), "", 0, 0},
        {"9223372036854775808", {}, "Positive integer out of range.", 21, 21},
        {"-9223372036854775809", {}, "Negative integer out of range.", 22, 22},
        {"+ - 5", {}, "expected number", 3, 1},
        {"- -5", {}, "expected number", 3, 1},
        {"-1.5", {}, "Illegal numeric literal", 2, 1},
        {"-18446744073709551616", {}, "Illegal numeric literal", 2, 1},
        {"x", {}, "expected number", 1, 1},
    };
    check_numbers(cases, std::size(cases), &token_scanner::accept_int);
}

TEST(TokenScanner, AcceptDouble) {
    const std::string expected = "expected floating-point number";
    // Two minus signs give back a positive value ("- - 2" is 2.0), and "-0" must keep its negative
    // sign. A plus sign, quoted strings and an uppercase exponent are refused.
    const number_case cases[] = {
        {"12", 12.0, "", 0, 0},       {"2.5", 2.5, "", 0, 0},
        {"1e-5", 1e-5, "", 0, 0},     {"-0", -0.0, "", 0, 0},
        {"- - 2", 2.0, "", 0, 0},     {"-inf", -std::numeric_limits<double>::infinity(), "", 0, 0},
        {"1E-3", {}, expected, 3, 3}, {"1.2.3", {}, expected, 7, 7},
        {"+1", {}, expected, 1, 1},   {"- \"1\"", {}, expected, 3, 1},
        {"'1'", {}, expected, 1, 1},
    };
    check_numbers(cases, std::size(cases), &token_scanner::accept_double);
}

TEST(TokenScanner, RangeAndDoubleErrorsAtTheEndUseTheEndPosition) {
    const tokens_t tokens = lexed("x\n  9223372036854775808");
    token_scanner s(tokens);
    ++s;
    expect_failure([&] { s.accept_int(); }, "Positive integer out of range.", at(2, 3));
    EXPECT_TRUE(s.at_end());
    const tokens_t word = lexed("1x");
    token_scanner t(word);
    expect_failure([&] { t.accept_double(); }, "expected floating-point number", at(1, 1));
    EXPECT_TRUE(t.at_end());
}

TEST(TokenScanner, NumberTestsDoNotMove) {
    struct row {
        const char* input;
        bool is_int;
        bool is_double;
    };
    // token_is_int and token_is_double only look ahead, so the cursor stays on column 1. A plus
    // sign is allowed for ints but not for doubles, "nan" counts as a double, and 2^63 is a double
    // but not an int.
    const row rows[] = {
        {"- 7", true, true},
        {"12", true, true},
        {"1.5", false, true},
        {"x", false, false},
        {"- + 5", true, false},
        {"nan", false, true},
        {"9223372036854775808", false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.input);
        const tokens_t tokens = lexed(r.input);
        token_scanner s(tokens);
        EXPECT_EQ(s.token_is_int(), r.is_int);
        EXPECT_EQ(s.token_is_double(), r.is_double);
        EXPECT_EQ(s->column, 1);
    }
}

TEST(TokenScanner, EmptyVectorFailsEverythingAtNoPosition) {
    const tokens_t none;
    token_scanner s(none);
    EXPECT_TRUE(s.at_end());
    EXPECT_TRUE(!s);
    // With no tokens there is no position to report, so every failure carries an empty file name
    // and line and column 0; only accept_end succeeds.
    const where nowhere{"", 0, 0};
    const std::pair<std::function<void()>, std::string> calls[] = {
        {[&] { s.accept_token(); }, "At end of line"},
        {[&] { *s; }, "Access past end of line"},
        {[&] { s.operator->(); }, "Access past end of line"},
        {[&] { s.accept_name(); }, "expected word"},
        {[&] { s.accept_resource_name(); }, "expected resource"},
        {[&] { s.accept_string(); }, "expected string"},
        {[&] { s.accept_single_quote_string(); }, "expected single quote string"},
        {[&] { s.accept_symbol("("); }, "expected symbol '('"},
        {[&] { s.accept_keyword("if"); }, "expected keyword 'if'"},
        {[&] { s.accept_uint(); }, "expected number"},
        {[&] { s.accept_int(); }, "expected number"},
        {[&] { s.accept_double(); }, "expected floating-point number"},
        {[&] { s.fail("custom"); }, "custom"},
    };
    for (const auto& [call, message] : calls) {
        SCOPED_TRACE(message);
        expect_failure(call, message, nowhere);
    }
    EXPECT_NO_THROW(s.accept_end());
}

TEST(TokenScanner, TypedAccepts) {
    const tokens_t tokens = lexed("w \"s\" 'q' $(r) ; if");
    token_scanner s(tokens);
    EXPECT_EQ(s.accept_name(), qstring("w"));
    EXPECT_EQ(s.accept_string(), qstring("s"));
    EXPECT_EQ(s.accept_single_quote_string(), qstring("q"));
    EXPECT_EQ(s.accept_resource_name(), qstring("r"));
    const token semicolon = s.accept_token();
    EXPECT_EQ(semicolon.type, token::symbol);
    // $(r) ends at column 14, so the semicolon stands at column 16.
    EXPECT_EQ(semicolon.column, 16);
    s.accept_keyword("if");
    EXPECT_TRUE(s.at_end());

    struct row {
        std::function<void(token_scanner&)> call;
        std::string message;
        int column;
    };
    // Each row advances with the comma operator and then calls an accept that does not match. The
    // failure names the offending token's column and leaves the cursor on that token.
    const row mismatches[] = {
        {[](token_scanner& t) { t.accept_string(); }, "expected string", 1},
        {[](token_scanner& t) { t.accept_single_quote_string(); }, "expected single quote string", 1},
        {[](token_scanner& t) { t.accept_resource_name(); }, "expected resource", 1},
        {[](token_scanner& t) { t.accept_keyword("x"); }, "expected keyword 'x'", 1},
        {[](token_scanner& t) { ++t, t.accept_name(); }, "expected word", 3},
        {[](token_scanner& t) { ++t, ++t, t.accept_string(); }, "expected string", 7},
        {[](token_scanner& t) { ++t, ++t, ++t, t.accept_name(); }, "expected word", 11},
        {[](token_scanner& t) { ++t, ++t, ++t, ++t, t.accept_keyword(";"); }, "expected keyword ';'", 16},
    };
    for (const row& r : mismatches) {
        SCOPED_TRACE(r.message);
        token_scanner t(tokens);
        expect_failure([&] { r.call(t); }, r.message, at(1, r.column));
        EXPECT_EQ(t->column, r.column);
    }
}

TEST(TokenScanner, SymbolsMayBeWordsButKeywordsMustBeWords) {
    const tokens_t tokens = lexed("foo + bar");
    token_scanner s(tokens);
    // token_is_symbol also matches a word token's text, while keywords must be words, so "+" is a
    // symbol but not a keyword.
    EXPECT_TRUE(s.token_is_symbol("foo"));
    EXPECT_TRUE(s.token_is_keyword("foo"));
    EXPECT_FALSE(s.token_is_symbol("bar"));
    s.accept_symbol("foo");
    EXPECT_TRUE(s.token_is_symbol("+"));
    EXPECT_FALSE(s.token_is_keyword("+"));
    expect_failure([&] { s.accept_keyword("+"); }, "expected keyword '+'", at(1, 5));
    expect_failure([&] { s.accept_symbol("-"); }, "expected symbol '-'", at(1, 5));
    s.accept_symbol("+");
    s.accept_keyword("bar");
    EXPECT_TRUE(s.at_end());
}

TEST(TokenScanner, ErrorsAfterTheLastTokenUseItsPosition) {
    const tokens_t tokens = lexed("x\n  a");
    token_scanner s(tokens);
    ++s;
    expect_failure([&] { s.accept_string(); }, "expected string", at(2, 3));
    s.accept_name();
    EXPECT_TRUE(s.at_end());
    expect_failure([&] { s.accept_name(); }, "expected word", at(2, 3));
    expect_failure([&] { *s; }, "Access past end of line", at(2, 3));
    expect_failure([&] { s.accept_token(); }, "At end of line", at(2, 3));
}

TEST(TokenScanner, RangeConstructorSetsTheEndPosition) {
    const tokens_t tokens = lexed("a b c d");
    // The flag chooses the end position of a range. true uses the first token after the range (d,
    // column 7) and false uses the last token inside it (c, column 5). An empty range with false
    // has no token to name, so its error carries no position.
    token_scanner inside(tokens.begin() + 1, tokens.begin() + 3, true);
    token_scanner outside(tokens.begin() + 1, tokens.begin() + 3, false);
    token_scanner empty(tokens.begin() + 1, tokens.begin() + 1, false);
    EXPECT_EQ(inside.accept_name(), qstring("b"));
    EXPECT_EQ(inside.accept_name(), qstring("c"));
    expect_failure([&] { inside.accept_name(); }, "expected word", at(1, 7));
    ++outside, ++outside;
    expect_failure([&] { outside.accept_name(); }, "expected word", at(1, 5));
    expect_failure([&] { empty.accept_name(); }, "expected word", {"", 0, 0});
}

TEST(TokenScanner, RevertStepsBackAndRethrows) {
    const tokens_t tokens = lexed("a b");
    token_scanner s(tokens);
    s.begin_line();
    ++s;
    EXPECT_FALSE(s.at_end());
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            // revert is called from inside a catch block. It moves back to where begin_line
            // started and rethrows the exception in flight, which the outer handler receives as
            // "inner".
            s.revert();
        }
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "inner");
    }
    // Back on the line's first token, which counts as inside the line again.
    EXPECT_FALSE(s.at_end());
    EXPECT_EQ(s->column, 1);
}

TEST(TokenScanner, SignAtLineStartIsRestoredAfterAFailure) {
    const tokens_t tokens = lexed("- x\ny");
    token_scanner s(tokens);
    s.begin_line();
    // The error names x at column 3, yet the scanner is left on the '-' sign that began the line.
    expect_failure([&] { s.accept_int(); }, "expected number", at(1, 3));
    ASSERT_FALSE(s.at_end());
    EXPECT_TRUE(s.token_is_symbol("-"));
}

// a b
//   c
// d
TEST(TokenScanner, LogicalLines) {
    const tokens_t tokens = lexed("a b\n  c\nd");
    token_scanner s(tokens);
    s.begin_line();
    EXPECT_EQ(s.accept_name(), qstring("a"));
    EXPECT_EQ(s.accept_name(), qstring("b"));
    EXPECT_EQ(s.accept_name(), qstring("c"));
    EXPECT_TRUE(s.at_end());
    EXPECT_NO_THROW(s.accept_end());
    expect_failure([&] { s.accept_name(); }, "expected word", at(3, 1));
    expect_failure([&] { *s; }, "Access past end of line", at(3, 1));
    expect_failure([&] { s.accept_token(); }, "At end of line", at(3, 1));

    s.begin_line(); // past the line end: an empty line
    EXPECT_TRUE(s.at_end());
    // begin_line inside an ended line nests an empty line, so two end_line calls are needed before
    // d can be reached.
    s.end_line();
    EXPECT_TRUE(s.at_end());
    s.end_line();
    EXPECT_FALSE(s.at_end());

    s.begin_line();
    EXPECT_EQ(s.accept_name(), qstring("d"));
    s.accept_end();
    s.end_line();
    EXPECT_TRUE(s.at_end());
    s.begin_line(); // at the end
    EXPECT_TRUE(s.at_end());
}

TEST(TokenScanner, AcceptEndRefusesAnAvailableToken) {
    const tokens_t tokens = lexed("a 1\n  2\nb");
    token_scanner s(tokens);
    s.begin_line();
    s.accept_name();
    s.accept_uint();
    // Because 2 is indented, it belongs to the line of a and 1; accept_end finds it and fails at
    // its position.
    expect_failure([&] { s.accept_end(); }, "Unexpected token at end of line", at(2, 3));
}

TEST(TokenScanner, CutLineAndBlockAtTheTop) {
    const tokens_t tokens = lexed("a b\n  c\nd");
    {
        token_scanner s(tokens);
        // accept_line cuts the whole logical line a b c and moves the parent on to d.
        token_scanner line = s.accept_line();
        EXPECT_EQ(line.accept_name(), qstring("a"));
        EXPECT_EQ(line.accept_name(), qstring("b"));
        EXPECT_EQ(line.accept_name(), qstring("c"));
        expect_failure([&] { line.accept_name(); }, "expected word", at(3, 1));
        EXPECT_EQ(s.accept_name(), qstring("d"));
    }
    {
        token_scanner s(tokens);
        // At the top, accept_block takes all four tokens and leaves the parent at its end; the
        // block's errors then point at d, its last token.
        token_scanner block = s.accept_block();
        EXPECT_TRUE(s.at_end());
        int count = 0;
        while (!block.at_end())
            block.accept_name(), ++count;
        EXPECT_EQ(count, 4);
        expect_failure([&] { block.accept_name(); }, "expected word", at(3, 1));
    }
}

// a:
//   b 1
//     c
//   d 2
// e
TEST(TokenScanner, CutLineAndBlockInsideAnOpenLine) {
    const tokens_t tokens = lexed("a:\n  b 1\n    c\n  d 2\ne");
    const auto names = [](token_scanner part) {
        std::string out;
        while (!part.at_end())
            out += part.accept_token().text.str();
        return out;
    };
    {
        token_scanner s(tokens);
        s.begin_line();
        s.accept_name();
        s.accept_symbol(":");
        // After "a:" on an open line, accept_block takes every indented line below it (b 1, c and
        // d 2) and leaves the parent at its line end.
        EXPECT_EQ(names(s.accept_block()), "b1cd2");
        EXPECT_TRUE(s.at_end());
        token_scanner none = s.accept_line(); // past the line end: empty, the parent stays
        expect_failure([&] { none.accept_name(); }, "expected word", at(5, 1));
        s.end_line();
        EXPECT_EQ(s.accept_name(), qstring("e"));
        // e has no indented lines, so its block is empty, and having no tokens it reports errors
        // with no position.
        EXPECT_EQ(names(s.accept_block()), "");
        expect_failure([&] { s.accept_block().accept_name(); }, "expected word", {"", 0, 0});
    }
    {
        token_scanner s(tokens);
        s.begin_line();
        s.accept_name();
        s.accept_symbol(":");
        // accept_line takes only the first indented logical line together with its deeper line c,
        // leaving the parent on d.
        token_scanner line = s.accept_line();
        EXPECT_EQ(s->column, 3); // d
        EXPECT_EQ(names(line), "b1c");
        EXPECT_EQ(names(s.accept_line()), "d2");
        EXPECT_TRUE(s.at_end());
    }
    {
        // Reading the nested lines of the block one by one.
        token_scanner s(tokens);
        s.accept_name();
        s.accept_symbol(":");
        token_scanner block = s.accept_block();
        std::string seen;
        // Inside a block, each nested line is read between begin_line and end_line, and a deeper
        // line is cut with accept_line.
        while (!block.at_end()) {
            block.begin_line();
            seen += block.accept_name().str();
            seen += std::to_string(block.accept_uint());
            if (!block.at_end())
                seen += block.accept_line().accept_name().str();
            block.accept_end();
            block.end_line();
        }
        EXPECT_EQ(seen, "b1cd2");
    }
}

TEST(PolynomialParsers, ReturnEmptyValuesAndReadNothing) {
    const tokens_t tokens = lexed("3 x ^ 2 + 1");
    token_scanner s(tokens);
    // On "3 x ^ 2 + 1" each parser returns an empty polynomial or a zero slope and offset, and the
    // cursor stays on the first token. An empty scanner also gives an empty polynomial.
    EXPECT_TRUE(parse_polynomial(s).terms.empty());
    EXPECT_TRUE(parse_simple_polynomial(s).terms.empty());
    const linear_function f = parse_linear_function(s);
    EXPECT_EQ(f.slope, boost::rational<std::int64_t>(0, 1));
    EXPECT_EQ(f.offset, boost::rational<std::int64_t>(0, 1));
    EXPECT_EQ(s->column, 1);
    const tokens_t none;
    token_scanner empty(none);
    EXPECT_TRUE(parse_polynomial(empty).terms.empty());
}

} // namespace
} // namespace corvane
