/*
 * Checks the compiler's symbol table, its logging of argument counts and unassigned locals, and
 * how compiled scripts lay out their frames and behave when copied, rerun or failing. log_capture
 * collects the log lines, and expect_error checks both the type and the text of each throw.
 */
#include "game/script/compiler.h"

#include "expect_error.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

// add_id hands out ids in order of first adding. Adding a name again logs a warning and returns
// its first id. For an unknown name, get_id returns -1 when its last argument is true and throws
// otherwise. Asking to assign to b, which was added with false, throws.
TEST(Compiler, IdsCountInTheOrderOfAdding) {
    corvane::test::log_capture capture;
    Compiler compiler;
    EXPECT_EQ(compiler.add_id("a", true, 0, 0), 0);
    EXPECT_EQ(compiler.add_id("b", false, 1, 2), 1);
    EXPECT_EQ(compiler.add_id("a", false, 3, 3), 0);
    EXPECT_EQ(compiler.names(), (boost::container::vector<std::string>{"a", "b"}));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Symbol 'a' multiply added to symbol table."});
    EXPECT_EQ(compiler.get_id("a", true, 0, false), 0);
    EXPECT_EQ(compiler.get_id("c", false, 0, true), -1);
    corvane::test::expect_error<parse_error>([&] { compiler.get_id("c", false, 0, false); },
                                    "Parse error: Illegal symbol:  'c'");
    corvane::test::expect_error<parse_error>([&] { compiler.get_id("b", true, 0, true); },
                                    "Parse error: 'b' cannot be assigned to");
}

// A wrong count is only logged and the script still runs. A starred list is not counted, so a
// spread passes even when it is empty.
TEST(Compiler, ArgumentCountsOutsideTheRangeAreLoggedOnly) {
    const struct {
        const char* text;
        bool logged;
    } rows[] = {
        {"return one(1)", false},       {"return one(1, 2)", true},    {"return one", true},
        {"return one(*[1, 2])", false}, {"return one(1, *[])", false},
    };
    for (const auto& r : rows) {
        const auto out = corvane::test::run_text(r.text);
        // rfind from position 0 can match only there, so this is a prefix test.
        EXPECT_EQ(out.result.rfind("error", 0), std::string::npos) << r.text;
        EXPECT_EQ(out.log, r.logged ? std::vector<std::string>{"Invalid number of arguments for 'one'"}
                                    : std::vector<std::string>{})
            << r.text;
    }
}

TEST(Compiler, ImplicitAttributesCompareByText) {
    Compiler compiler;
    compiler.add_implicit_attribute(qstring("hp"));
    compiler.add_implicit_attribute(qstring(std::string("hp")));
    EXPECT_TRUE(compiler.is_implicit_attribute(qstring("hp")));
    EXPECT_FALSE(compiler.is_implicit_attribute(qstring("mp")));
}

// a and b take slots 0 and 1, and c takes slot 2. With one argument, b and c stay 0 and the result
// is 100. With four, the third fills c and the fourth is dropped: 1*100 + 2*10 + 3 = 123. The
// frame stays three long.
TEST(Compiler, FramesHoldParametersThenLocals) {
    corvane::test::log_capture capture;
    const Compiler compiler = corvane::test::make_compiler();
    const Script script =
        corvane::test::compile_text(compiler, "c = c\nreturn a * 100 + b * 10 + c", {qstring("a"), qstring("b")});
    EXPECT_EQ(script.arg_count(), 2);
    EXPECT_EQ(script.local_count(), 3);
    EXPECT_TRUE(capture.texts().empty());
    corvane::test::test_context context;
    EXPECT_EQ(script(context, {1}), value(100));
    EXPECT_EQ(context.frame.size(), 3u);
    EXPECT_EQ(script(context, {1, 2, 3, 4}), value(123));
    EXPECT_EQ(context.frame.size(), 3u);
    context.frame = {4, 5, 6};
    // Passing the context's own frame as the arguments still gives 456.
    EXPECT_EQ(script(context, context.frame), value(456));
}

// Only names that are read but never assigned are logged, z even in a loop body that never runs.
TEST(Compiler, UnusedParametersAreNotLogged) {
    corvane::test::log_capture capture;
    corvane::test::compile_text(corvane::test::make_compiler(), "return 1", {qstring("unused")});
    corvane::test::compile_text(corvane::test::make_compiler(), "for x in []: y = z\nreturn w", {});
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"Unassigned local var: 'z'", "Unassigned local var: 'w'"}));
}

TEST(Compiler, ASyntaxErrorYieldsNoScript) {
    corvane::test::expect_error<parse_error>(
        [] { corvane::test::compile_text(corvane::test::make_compiler(), "x = (\n"); },
        "Parse error on NEWLINE [File: 's.txt' Line: 2 Column: 1]: expected word");
}

// A default Script has no body and returns 0 whatever it is given.
TEST(Script, WithoutABodyYieldsZero) {
    corvane::test::test_context context;
    const Script script;
    EXPECT_EQ(script(context, {5}), value(0));
    EXPECT_FALSE(script.body());
}

// Copies share one body. n starts at 0 in each fresh context, so the run with argument i returns
// i.
TEST(Script, CopiesShareTheTreeAndRunInFreshContexts) {
    const Script script = corvane::test::compile_text(corvane::test::make_compiler(), "n = n + a\nreturn n", {qstring("a")});
    const Script copy = script;
    EXPECT_EQ(copy.body(), script.body());
    for (int i = 0; i < 3; ++i) {
        corvane::test::test_context context;
        EXPECT_EQ(copy(context, {i}), value(i));
    }
}

// In a shared context, a script that ends without a return yields 0 rather than the earlier 4.
TEST(Script, ReturnIsNotCarriedIntoTheNextRun) {
    const Script returns = corvane::test::compile_text(corvane::test::make_compiler(), "return 4");
    const Script falls_off = corvane::test::compile_text(corvane::test::make_compiler(), "x = 9");
    corvane::test::test_context context;
    EXPECT_EQ(returns(context, {}), value(4));
    EXPECT_EQ(falls_off(context, {}), value(0));
}

// The frame keeps the x = 1 stored before the failing division.
TEST(Script, ErrorsPassToTheCaller) {
    const Script script = corvane::test::compile_text(corvane::test::make_compiler(), "x = 1\nreturn x / 0");
    corvane::test::test_context context;
    corvane::test::expect_error<scripting_error>([&] { script(context, {}); }, "Scripting error");
    EXPECT_EQ(context.frame[0], value(1));
}

} // namespace
} // namespace corvane::tessera
