/*
 * Runs short script texts through run_text and compares the result's text with the expected one. A
 * thrown error shows as "error: " followed by its message. The tables pin down precedence, integer
 * overflow, truth, operand order and error messages, so a change to the evaluator that alters any
 * of these shows up here.
 */
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

using corvane::test::run_text;

struct evaluation_case {
    const char* text;
    const char* result;
};

// Each case runs on its own, and a failing case is reported with its script text.
void expect_results(std::initializer_list<evaluation_case> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(run_text(c.text).result, c.result) << c.text;
}

// Here 12 / 2 * 3 groups as 12 / 6 = 2 and 2 * 3 % 4 as 2 * 3 = 6, while 7 - 2 - 1 is 5 - 1 = 4.
// Division floors: -7 / 2 is -4, and a remainder takes the divisor's sign. Results wrap at 32
// bits, so 65536 * 65536 is 0 and the lowest value divided by -1 stays itself. Only a zero divisor
// is an error.
TEST(Evaluation, Arithmetic) {
    expect_results({
        {"return 12 / 2 * 3", "2"},
        {"return 2 * 3 % 4", "6"},
        {"return 7 - 2 - 1", "4"},
        {"return 1 + 2 * 3", "7"},
        {"return -7 / 2", "-4"},
        {"return 7 / -2", "-4"},
        {"return -7 % 2", "1"},
        {"return 7 % -2", "-1"},
        {"return 6 / 3", "2"},
        {"return -6 % 3", "0"},
        {"return 2147483647 + 1", "-2147483648"},
        {"return 65536 * 65536", "0"},
        {"return -(-2147483647 - 1)", "-2147483648"},
        {"return (-2147483647 - 1) / -1", "-2147483648"},
        {"return (-2147483647 - 1) % -1", "0"},
        {"return 6 / 0", "error: Scripting error"},
        {"return 6 % 0", "error: Scripting error"},
    });
}

// Empty strings and lists count as true. and/or return an operand. Chained comparisons apply left
// to right to earlier results: 3 > 2 gives 1, and 1 < 2 gives 1. Equality follows the left
// operand, so "5" == 5 is 1 but 5 == "5" is 0. The ternary nests to the right.
TEST(Evaluation, ComparisonsAndTruth) {
    expect_results({
        {"return not 1 == 0", "1"},     {"return not 0", "1"},         {"return not 5", "0"},
        {"return not \"\"", "0"},       {"return 1 < 2 < 1", "0"},     {"return 3 > 2 < 2", "1"},
        {"return 3 >= 3", "1"},         {"return 2 <= 1", "0"},        {"return 2 != 1", "1"},
        {"return 3 and 5", "5"},        {"return 0 or 7", "7"},        {"return \"\" and 1", "1"},
        {"return [] and 2", "2"},       {"return 1 ? 2 : 3", "2"},     {"return 0 ? 1 : 0 ? 2 : 3", "3"},
        {"return \"a\" < \"b\"", "0"},  {"return \"a\" > \"b\"", "0"}, {"return \"a\" <= \"a\"", "1"},
        {"return \"a\" >= \"b\"", "0"}, {"return \"5\" == 5", "1"},    {"return 5 == \"5\"", "0"},
        {"return \"5\" != 5", "0"},
    });
}

// Error texts depend on the left operand and on the path taken: method errors carry the object's
// text and the member, an error raised inside an argument passes up unchanged, and a negative
// index does not count from the end.
TEST(Evaluation, ObjectsInOperators) {
    expect_results({
        {"return \"ab\" + \"cd\"", "abcd"},
        {"return \"a\" \"b\"", "ab"},
        {"return [1, \"x\"]", "[1, x]"},
        {"return [1, 2,]", "[1, 2]"},
        {"return []", "[]"},
        {"return [1, [2]][1][0]", "2"},
        {"return 1 + \"a\"", "error: Scripting error"},
        {"return \"a\" + 1", "error: Addition between string and other not defined"},
        {"return [] + []", "error: Addition not defined"},
        {"return \"a\" * 2", "error: Scripting error"},
        {"return -\"a\"", "error: Scripting error"},
        {"return 5[0]", "error: Scripting error"},
        {"return \"ab\"[0]", "error: Not a sequence"},
        {"return [1, 2][-1]", "error: vector::at out of range"},
        {"return [1, 2][2]", "error: vector::at out of range"},
        {"xs = [1]\nreturn xs.sort", "error: [1].sort: Cannot call method: sort on [1]"},
        {"return 5.length", "error: Scripting error"},
        {"return record().fail", "error: <record>.fail: failed"},
        {"return [record()].length(record().fail)", "error: <record>.fail: failed"},
        {"r = record()\nr.xs = [record()]\nreturn r.xs[0].fail", "error: <record>.fail: failed"},
        {"return 3.x = 1", "error: Cannot set attribute of number"},
        {"return \"s\".x = 1", "error: Cannot set attribute"},
    });
}

// Assignment yields its value: y = 1 + x = 5 sets x to 5 and y to 6, giving 56. A spread expands a
// list into arguments. Spreading a string asks for its length and fails. An unset global or local
// reads as 0.
TEST(Evaluation, AssignmentsAndCalls) {
    expect_results({
        {"a = b = 3\nreturn a * 10 + b", "33"},
        {"y = 1 + x = 5\nreturn x * 10 + y", "56"},
        {"xs = [2, 3]\nreturn count(1, *xs)", "3"},
        {"return count(*[])", "0"},
        {"return count(1,)", "1"},
        {"return count(1, *5)", "error: Scripting error"},
        {"return count(*\"ab\")", "error: ab.length: Cannot call method: length on ab"},
        {"speed = 4\nreturn speed", "4"},
        {"$gold = 7\nreturn $gold + $none", "7"},
        {"r = record()\nr.hp = 9\nreturn r.hp", "9"},
        {"return record().count(1, 2, *[3])", "3"},
        {"return unset", "0"},
    });
}

// A script without a return yields 0. The loop runs three times over a list that grows to six,
// giving 3*10 + 6 = 36. The loop variable keeps its last value after the loop. A return inside a
// loop or if ends the whole script. Semicolons put both statements under the if, so a false test
// skips both. in can name a variable.
TEST(Evaluation, StatementsAndReturn) {
    expect_results({
        {"5", "0"},
        {"x = 5", "0"},
        {"xs = [1, 2, 3]\nn = 0\nfor x in xs:\n    xs.append(x)\n    n = n + 1\nreturn n * 10 + xs.length",
         "36"},
        {"for x in [4, 5]: y = x\nreturn x * 10 + y", "55"},
        {"for x in [1, 2, 3]:\n    if x == 2:\n        return x * 100\nreturn 0", "200"},
        {"if 1:\n    for x in [7]:\n        return x\n    return 1\nreturn 2", "7"},
        {"if 0: return 1\nelif 0: return 2\nelse: return 3", "3"},
        {"if 0: return 1\nelif 1: return 2\nelse: return 3", "2"},
        {"if 1: x = 1; y = 2\nreturn x + y", "3"},
        {"if 0: x = 1; y = 2\nreturn y", "0"},
        {"for x in 3: y = 1", "error: Scripting error"},
        {"for in in [9]: y = in\nreturn y", "9"},
    });
}

// trace records each value it is given, followed by a space. and/or and the ternary skip the
// operand they do not need. Calls evaluate the object before the arguments, but attribute
// assignment evaluates the value before the object.
TEST(Evaluation, OrderOfEvaluation) {
    const struct {
        const char* text;
        const char* trace;
    } rows[] = {
        {"trace(1) + trace(2)", "1 2 "},
        {"3 or trace(1)", ""},
        {"0 and trace(1)", ""},
        {"0 or trace(1)", "1 "},
        {"[trace(1), trace(2)]", "1 2 "},
        {"count(trace(1), trace(2), *trace([3]))", "1 2 [3] "},
        {"trace(record()).hp = trace(5)", "5 <record> "},
        {"trace(record()).count(trace(1))", "<record> 1 "},
        {"x = trace(1) + trace(2) * trace(3)", "1 2 3 "},
        {"1 ? trace(1) : trace(2)", "1 "},
    };
    // A fresh context for each row keeps the traces from mixing.
    for (const auto& r : rows) {
        corvane::test::test_context context;
        run_text(r.text, &context);
        EXPECT_EQ(context.trace, r.trace) << r.text;
    }
}

// With the third argument true, the bare hp names self's attribute. So @hp = 3 makes hp + @hp
// equal 6, and hp = 8 lands in self's attributes. The failure text here has no "<record>.fail:"
// prefix.
TEST(Evaluation, SelfAndItsAttributes) {
    auto* self = new corvane::test::record_object;
    corvane::test::test_context context{ptr<object>(self)};
    EXPECT_EQ(run_text("@hp = 3\nreturn hp + @hp", &context, true).result, "6");
    EXPECT_EQ(run_text("self.hp = 4\nreturn self.hp", &context, true).result, "4");
    EXPECT_EQ(run_text("hp = 8\nreturn self", &context, true).result, "<record>");
    EXPECT_EQ(self->attributes["hp"], value(8));
    EXPECT_EQ(run_text("return self.fail", &context, true).result, "error: failed");
}

// Without a self object, the implicit attribute cannot be read or set, and self itself reads as 0.
TEST(Evaluation, ImplicitAttributesWithoutASelfObject) {
    expect_results({
        {"return hp", "error: Scripting error"},
        {"hp = 1", "error: Scripting error"},
    });
    corvane::test::test_context context;
    EXPECT_EQ(run_text("return self", &context, true).result, "0");
    EXPECT_EQ(run_text("@hp = 1", &context, true).result, "error: Scripting error");
    EXPECT_EQ(run_text("return self.hp", &context, true).result, "error: Scripting error");
}

// The division fails before the store, so slot 0 keeps its old 1.
TEST(Evaluation, AFailedStoreLeavesTheLocal) {
    corvane::test::test_context context;
    EXPECT_EQ(run_text("x = 1\nx = 1 / 0", &context).result, "error: Scripting error");
    EXPECT_EQ(context.frame[0], value(1));
}

} // namespace
} // namespace corvane::tessera
