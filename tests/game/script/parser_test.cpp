/*
 * Drives the script parser through run_text, which returns a result string, with failures prefixed
 * by "error: ", together with the logged lines. The tables pin integer and hex literal results,
 * the exact message, token and position of each syntax error, names that need an object as self,
 * words that are keywords only in some places, and a nesting limit enforced by each recursive rule
 * and by indented blocks.
 */
#include "game/script/parser.h"

#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::tessera {
namespace {

using corvane::test::run_text;

// Joins n copies of text; n of zero or less gives an empty string.
std::string repeat(const std::string& text, int n) {
    std::string result;
    for (int i = 0; i < n; ++i)
        result += text;
    return result;
}

// The rows pin results as run. A decimal just past the int range, an uppercase 0X prefix and a
// bare 0x each give 0. A 0x followed by no hex digit before the line ends, or a hex value above
// the int range, is a parse error at the following token.
TEST(Parser, Literals) {
    const struct {
        const char* text;
        const char* result;
    } rows[] = {
        {"return 0x1F", "31"},
        {"return 0xff", "255"},
        {"return 0x1Fzz", "31"},
        {"return 0x0X10", "16"},
        {"return 2147483647", "2147483647"},
        {"return 007", "7"},
        {"return 2147483648", "0"},
        {"return 0x", "0"},
        {"return 0X1F", "0"},
        {"return 0xZZ",
         "error: Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 12]: Illegal hex literal"},
        {"return 0x80000000 + 1",
         "error: Parse error on SYMBOL ('+') [File: 's.txt' Line: 1 Column: 19]: Illegal hex literal"},
    };
    // Each row runs on its own, and the streamed text names the row that failed.
    for (const auto& r : rows)
        EXPECT_EQ(run_text(r.text).result, r.result) << r.text;
}

// An unassigned local reads as 0 and is logged, with x used twice logged once here. A decimal over
// the int range is treated and logged as a name.
TEST(Parser, NamesThatNothingAssignsAreLogged) {
    const auto out = run_text("return 2147483648 + x + x");
    EXPECT_EQ(out.result, "0");
    EXPECT_EQ(out.log,
              (std::vector<std::string>{"Unassigned local var: '2147483648'", "Unassigned local var: 'x'"}));
}

TEST(Parser, SyntaxErrors) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"return", "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 7]: expected word"},
        {"return\n", "Parse error on NEWLINE [File: 's.txt' Line: 2 Column: 1]: expected word"},
        {"if a: if b: c", "Parse error on WORD ('b') [File: 's.txt' Line: 1 Column: 10]: expected newline"},
        {"count(*xs, 1)",
         "Parse error on SYMBOL (',') [File: 's.txt' Line: 1 Column: 10]: expected symbol ')'"},
        {"x = (1", "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 7]: expected symbol ')'"},
        {"x = [1 2]", "Parse error on WORD ('2') [File: 's.txt' Line: 1 Column: 8]: expected symbol ']'"},
        {"for x xs: y",
         "Parse error on WORD ('xs') [File: 's.txt' Line: 1 Column: 7]: expected keyword 'in'"},
        {"if x\n    y", "Parse error on NEWLINE [File: 's.txt' Line: 2 Column: 1]: expected symbol ':'"},
        {"if x:\ny", "Parse error on WORD ('y') [File: 's.txt' Line: 2 Column: 1]: expected indent"},
        {"x = 1;", "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 7]: expected word"},
        {"count() = 1", "Parse error on SYMBOL ('=') [File: 's.txt' Line: 1 Column: 9]: expected newline"},
        {"(x) = 1", "Parse error on SYMBOL ('=') [File: 's.txt' Line: 1 Column: 5]: expected newline"},
        {"x = +1", "Parse error on SYMBOL ('+') [File: 's.txt' Line: 1 Column: 5]: expected word"},
        {"a ? b", "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 6]: expected symbol ':'"},
        {"self = 1", "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 9]: 'self' cannot be the "
                     "target of an assignment."},
        {"$g(1)",
         "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 6]: Global variable '$g' cannot be called "
         "with arguments."},
        {"x(1)",
         "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 5]: Local variable 'x' cannot be called with "
         "arguments."},
        {"x(*[])",
         "Parse error on NEWLINE [File: 's.txt' Line: 1 Column: 7]: Local variable 'x' cannot be called "
         "with arguments."},
        {"count = 1", "Parse error: 'count' cannot be assigned to"},
    };
    // The expected text is built with the same "error: " prefix run_text puts on failures.
    for (const auto& r : rows)
        EXPECT_EQ(run_text(r.text).result, std::string("error: ") + r.error) << r.text;
}

// Runs each row once without an object and once with a record_object as self. A null with_object
// means the run with self must raise no parse error.
TEST(Parser, ObjectContextNames) {
    const struct {
        const char* text;
        const char* without_object;
        const char* with_object;
    } rows[] = {
        {"return self", "'self' can only be accessed in object context.", nullptr},
        {"return @hp", "Instance attributes can only be accessed in object context.", nullptr},
        {"@hp = 1", "Instance attributes can only be accessed in object context.", nullptr},
        {"return self(1)", "'self' cannot be called with argumenmts.",
         "'self' cannot be called with argumenmts."},
        {"return self(*[])", "'self' cannot be called with argumenmts.",
         "'self' cannot be called with argumenmts."},
        {"return self()", "'self' can only be accessed in object context.", nullptr},
    };
    for (const auto& r : rows) {
        const auto without = run_text(r.text).result;
        EXPECT_NE(without.find(r.without_object), std::string::npos) << r.text << ": " << without;
        // The context's ptr takes ownership, so the raw pointer is not deleted here.
        auto* self = new corvane::test::record_object;
        corvane::test::test_context context{ptr<object>(self)};
        const auto with = run_text(r.text, &context, true).result;
        // Rows that fail both ways must show the same message in the run with self.
        if (r.with_object)
            EXPECT_NE(with.find(r.with_object), std::string::npos) << r.text << ": " << with;
        else
            EXPECT_EQ(with.find("Parse error"), std::string::npos) << r.text << ": " << with;
    }
}

// in and return act as keywords only where a rule expects them, and elsewhere they parse as
// ordinary locals. return if gives 0 because if is then an unassigned local.
TEST(Parser, KeywordsOnlyWhereTheGrammarTestsForThem) {
    EXPECT_EQ(run_text("in = 2\nx = in + 1\nreturn x").result, "3");
    EXPECT_EQ(run_text("for in in [4]: return in").result, "4");
    EXPECT_EQ(run_text("y = 0\nfor return in [1, 2]: y = y + return\nreturn y").result, "3");
    EXPECT_EQ(run_text("return if").result, "0");
    // At the start of a statement "if" and "return" are always keywords.
    EXPECT_NE(run_text("if = 3").result.find("expected word"), std::string::npos);
    EXPECT_NE(run_text("return = 3").result.find("expected word"), std::string::npos);
}

// Moderate depth parses, while 5000 levels of any recursive form fail with a parse error that
// reports the nesting.
TEST(Parser, DeepNestingIsRefused) {
    const std::string shallow = "return " + repeat("(", 50) + "1" + repeat(")", 50);
    EXPECT_EQ(run_text(shallow).result, "1");
    // 150 copies of "1 + " plus the final 1 make 151 terms of 1.
    EXPECT_EQ(run_text("return " + repeat("1 + ", 150) + "1").result, "151");
    // One row per recursive form: grouping, list literal, unary minus, not, multiplication,
    // chained assignment, conditional, addition, and, subscript, attribute access, nested call and
    // an elif chain.
    const std::string cases[] = {
        "return " + repeat("(", 5000) + "1" + repeat(")", 5000),
        "return " + repeat("[", 5000) + repeat("]", 5000),
        "return " + repeat("- ", 5000) + "1",
        "return " + repeat("not ", 5000) + "1",
        "return " + repeat("2 * ", 5000) + "1",
        "x = " + repeat("a = ", 5000) + "1",
        "return " + repeat("1 ? 2 : ", 5000) + "3",
        "return " + repeat("1 + ", 5000) + "1",
        "return " + repeat("1 and ", 5000) + "1",
        "return xs" + repeat("[0]", 5000),
        "return xs" + repeat(".length", 5000),
        "return count(" + repeat("count(", 5000) + repeat(")", 5001),
        "if 0: x = 1\n" + repeat("elif 0: x = 1\n", 5000),
    };
    for (const std::string& text : cases) {
        const std::string result = run_text(text).result;
        // The text must start with the parse-error prefix and also carry the nesting message, so
        // no other error passes.
        EXPECT_EQ(result.rfind("error: Parse error on ", 0), 0u) << text.substr(0, 40);
        EXPECT_NE(result.find("]: nesting too deep"), std::string::npos) << text.substr(0, 40);
    }
    // Builds 300 nested if blocks, each indented 4 spaces more than the last. The body sits at
    // 1200 spaces, one level under the deepest if at 1196, so indentation depth alone trips the
    // limit.
    std::string blocks;
    for (int i = 0; i < 300; ++i)
        blocks += std::string(static_cast<std::size_t>(i) * 4, ' ') + "if 1:\n";
    blocks += std::string(1200, ' ') + "x = 1\n";
    EXPECT_NE(run_text(blocks).result.find("nesting too deep"), std::string::npos);
}

} // namespace
} // namespace corvane::tessera
