/*
 * Turns the scanner's tokens into a tree of Code nodes by recursive descent, with one function per
 * precedence level from statements down to atoms, all sharing one ParsingContext. Names are
 * resolved as each node is built: make_assignment and make_func_call choose a self attribute, a
 * global, a compiler id or a local slot, and get_local_id hands out local slots in order of first
 * appearance. Two limits bound the stack: nesting_guard counts the parser's own recursion in
 * context.depth, and build records every new node's height in context.heights so that no tree
 * grows taller than max_nesting. Nodes missing from that map count as height 0.
 */
#include "game/script/parser.h"

#include "game/script/and_expression.h"
#include "game/script/assignment.h"
#include "game/script/attribute_assignment.h"
#include "game/script/binary_expression.h"
#include "game/script/compiler.h"
#include "game/script/for_statement.h"
#include "game/script/func_call.h"
#include "game/script/global_assignment.h"
#include "game/script/global_variable.h"
#include "game/script/if_statement.h"
#include "game/script/list_expression.h"
#include "game/script/literal.h"
#include "game/script/local_assignment.h"
#include "game/script/local_variable.h"
#include "game/script/method_call.h"
#include "game/script/multi_statement.h"
#include "game/script/or_expression.h"
#include "game/script/return_statement.h"
#include "game/script/self_attribute_assignment.h"
#include "game/script/self_method_call.h"
#include "game/script/self_node.h"
#include "game/script/string_object.h"
#include "game/script/unary_expression.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <initializer_list>

namespace corvane::tessera {

// The scanner is copied in, and whether '@' names and 'self' are allowed is fixed from the
// compiler for the whole parse.
ParsingContext::ParsingContext(token_scanner scanner, const Compiler& compiler)
    : scanner(scanner), compiler(&compiler), object_context(compiler.object_context()) {}

namespace {

// Counts one level of parser recursion while it lives.
class nesting_guard {
public:
    // Checked before counting, so at most max_nesting guards (depths 0 to 199) can be live at
    // once, and the 201st nested one is refused.
    explicit nesting_guard(ParsingContext& context) : context_(context) {
        if (context_.depth >= max_nesting)
            context_.scanner.raise("nesting too deep");
        ++context_.depth;
    }
    // Undone on every scope exit, so early returns leave the count balanced.
    ~nesting_guard() { --context_.depth; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;

private:
    ParsingContext& context_;
};

// Nodes not made through build, such as the shared self node or a null else branch, count as
// height 0.
int height_of(const ParsingContext& context, const code_ptr& node) {
    const auto found = context.heights.find(node.get());
    return found == context.heights.end() ? 0 : found->second;
}

// Null children add nothing, so optional branches can be passed directly.
int tallest(const ParsingContext& context, std::initializer_list<const code_ptr*> nodes) {
    int height = 0;
    for (const code_ptr* node : nodes)
        height = std::max(height, height_of(context, *node));
    return height;
}

int tallest(const ParsingContext& context, const code_list& nodes) {
    int height = 0;
    for (const code_ptr& node : nodes)
        height = std::max(height, height_of(context, node));
    return height;
}

// The '*' argument counts as a child too, and adds 0 when it is absent.
int tallest(const ParsingContext& context, const argument_list& args) {
    return std::max(tallest(context, args.arguments), height_of(context, args.rest));
}

// Builds a node one level above its tallest child.
template <typename Node, typename... Args>
code_ptr build(ParsingContext& context, int below, Args&&... args) {
    // Refuses once a child is already max_nesting high, so no recorded height exceeds 200. For
    // example, two literals of height 1 joined by '+' give below 1 and a node of height 2.
    if (below >= max_nesting)
        context.scanner.raise("nesting too deep");
    code_ptr node = boost::make_shared<Node>(std::forward<Args>(args)...);
    context.heights.emplace(node.get(), below + 1);
    return node;
}

// A lone statement is returned without a wrapper; zero or several statements become a
// MultiStatement.
code_ptr statements_node(ParsingContext& context, code_list statements) {
    if (statements.size() == 1)
        return statements.front();
    const int below = tallest(context, statements);
    return build<MultiStatement>(context, below, std::move(statements));
}

code_ptr if_node(ParsingContext& context, code_ptr condition, code_ptr then_branch, code_ptr else_branch) {
    const int below = tallest(context, {&condition, &then_branch, &else_branch});
    return build<IfStatement>(context, below, std::move(condition), std::move(then_branch),
                              std::move(else_branch));
}

code_ptr binary_node(ParsingContext& context, binary_operation operation, code_ptr left, code_ptr right) {
    const int below = tallest(context, {&left, &right});
    return build<BinaryExpression>(context, below, operation, std::move(left), std::move(right));
}

// One shared node stands for every 'self', so parse_postfix_expression can recognize it by pointer
// identity.
const code_ptr& self_node() {
    static const code_ptr node = boost::make_shared<SelfNode>();
    return node;
}

// A '*' argument on its own counts as having arguments.
bool has_arguments(const argument_list& args) {
    return !args.arguments.empty() || args.rest;
}

// Reports the given message when the script is not compiled for an object.
void require_object_context(const ParsingContext& context, const char* message) {
    if (!context.object_context)
        context.scanner.raise(message);
}

// A whole word that reads as a non-negative int, as lexical_cast reads it.
bool read_decimal(const std::string& word, int& n) {
    // Fails, and the word is then tried as hex or as a name, when it has other characters or does
    // not fit in an int.
    return boost::conversion::try_lexical_convert(word, n);
}

bool is_hex_word(const std::string& word) {
    // Needs at least one character after the prefix: '0x' alone is not hex, while '0x1F' is.
    return word.size() > 2 && word.compare(0, 2, "0x") == 0;
}

struct operator_entry {
    const char* symbol;
    binary_operation operation;
};

// The operator among these at the cursor, consumed; null when none.
binary_operation accept_operator(ParsingContext& context, std::initializer_list<operator_entry> operators) {
    // Tried in list order; the first match is consumed and its operation returned.
    for (const operator_entry& entry : operators) {
        if (context.scanner.token_is_symbol(entry.symbol)) {
            ++context.scanner;
            return entry.operation;
        }
    }
    // Null tells the caller's loop that the chain has ended.
    return nullptr;
}

// Operands joined by a keyword, grouped from the left.
template <typename Node>
code_ptr parse_logical_chain(ParsingContext& context, const char* keyword,
                             code_ptr (*operand)(ParsingContext&)) {
    // Iterative, so a long chain costs no recursion, but each link adds one to the height: a or b
    // or c builds Or(Or(a, b), c) of height 3.
    code_ptr left = operand(context);
    while (context.scanner.token_is_keyword(keyword)) {
        ++context.scanner;
        code_ptr right = operand(context);
        const int below = tallest(context, {&left, &right});
        left = build<Node>(context, below, std::move(left), std::move(right));
    }
    return left;
}

} // namespace

// Parses until the scanner's end, so an empty input gives an empty MultiStatement.
code_ptr parse_statements(ParsingContext& context) {
    code_list statements;
    while (!context.scanner.at_end())
        statements.push_back(parse_statement(context));
    return statements_node(context, std::move(statements));
}

code_ptr parse_statement(ParsingContext& context) {
    // Each statement counts one level, so deeply nested blocks are bounded by depth as well as by
    // height.
    const nesting_guard guard(context);
    token_scanner& s = context.scanner;
    if (s.token_is_keyword("if")) {
        ++s;
        code_ptr condition = parse_expression(context);
        s.accept_symbol(":");
        code_ptr then_branch = parse_suite(context);
        code_ptr else_branch = parse_else_clause(context);
        return if_node(context, std::move(condition), std::move(then_branch), std::move(else_branch));
    }
    if (s.token_is_keyword("for")) {
        ++s;
        const std::string variable = s.accept_name();
        s.accept_keyword("in");
        code_ptr sequence = parse_expression(context);
        s.accept_symbol(":");
        code_ptr body = parse_suite(context);
        // Looked up after the body, so it reuses any slot the body already gave this name and
        // marks that slot assigned.
        const int slot = get_local_id(context, variable, true);
        const int below = tallest(context, {&sequence, &body});
        return build<ForStatement>(context, below, slot, std::move(sequence), std::move(body));
    }
    return parse_simple_statement(context);
}

// Returns null when neither 'else' nor 'elif' follows, and if_node gives that branch height 0.
code_ptr parse_else_clause(ParsingContext& context) {
    token_scanner& s = context.scanner;
    if (s.token_is_keyword("else")) {
        ++s;
        s.accept_symbol(":");
        return parse_suite(context);
    }
    if (!s.token_is_keyword("elif"))
        return nullptr;
    // Each 'elif' recurses here, so the guard bounds a long elif chain.
    const nesting_guard guard(context);
    ++s;
    code_ptr condition = parse_expression(context);
    s.accept_symbol(":");
    code_ptr then_branch = parse_suite(context);
    code_ptr else_branch = parse_else_clause(context);
    return if_node(context, std::move(condition), std::move(then_branch), std::move(else_branch));
}

code_ptr parse_suite(ParsingContext& context) {
    token_scanner& s = context.scanner;
    // A suite on the same line as ':' is one simple statement; otherwise an indented block follows
    // the newline.
    if (!s.token_is(token::newline))
        return parse_simple_statement(context);
    ++s;
    s.accept_indent();
    code_list statements;
    // Also stops at the end of input, so a truncated block reaches accept_dedent instead of
    // looping past the end.
    while (!s.at_end() && !s.token_is(token::dedent))
        statements.push_back(parse_statement(context));
    s.accept_dedent();
    return statements_node(context, std::move(statements));
}

code_ptr parse_simple_statement(ParsingContext& context) {
    token_scanner& s = context.scanner;
    // Small statements separated by ';' share one line, and that line must end with a newline.
    code_list statements{parse_small_statement(context)};
    while (s.token_is_symbol(";")) {
        ++s;
        statements.push_back(parse_small_statement(context));
    }
    s.accept_newline();
    return statements_node(context, std::move(statements));
}

code_ptr parse_small_statement(ParsingContext& context) {
    // 'return' must be followed by an expression; there is no bare form.
    if (!context.scanner.token_is_keyword("return"))
        return parse_expression(context);
    ++context.scanner;
    code_ptr result = parse_expression(context);
    const int below = height_of(context, result);
    return build<ReturnStatement>(context, below, std::move(result));
}

code_ptr parse_expression(ParsingContext& context) {
    // Guarded because the branches of '?' recurse back into this function.
    const nesting_guard guard(context);
    token_scanner& s = context.scanner;
    code_ptr condition = parse_or_expression(context);
    if (!s.token_is_symbol("?"))
        return condition;
    ++s;
    // Parsing the branches with parse_expression makes a ? b : c ? d : e nest to the right.
    code_ptr then_branch = parse_expression(context);
    s.accept_symbol(":");
    code_ptr else_branch = parse_expression(context);
    return if_node(context, std::move(condition), std::move(then_branch), std::move(else_branch));
}

code_ptr parse_or_expression(ParsingContext& context) {
    return parse_logical_chain<OrExpression>(context, "or", parse_and_expression);
}

code_ptr parse_and_expression(ParsingContext& context) {
    return parse_logical_chain<AndExpression>(context, "and", parse_relational_expression);
}

code_ptr parse_relational_expression(ParsingContext& context) {
    code_ptr left = parse_arithmetic_expression(context);
    // Left-grouping loop: a < b < c builds (a < b) < c.
    while (const binary_operation operation = accept_operator(context, {{"<", less_than},
                                                                        {">", greater_than},
                                                                        {"==", equal_to},
                                                                        {"!=", not_equal_to},
                                                                        {"<=", less_or_equal},
                                                                        {">=", greater_or_equal}}))
        left = binary_node(context, operation, std::move(left), parse_arithmetic_expression(context));
    return left;
}

code_ptr parse_arithmetic_expression(ParsingContext& context) {
    // Left-grouping loop: 1 - 2 - 3 builds (1 - 2) - 3.
    code_ptr left = parse_term(context);
    while (const binary_operation operation =
               accept_operator(context, {{"+", add_values}, {"-", subtract_values}}))
        left = binary_node(context, operation, std::move(left), parse_term(context));
    return left;
}

code_ptr parse_term(ParsingContext& context) {
    code_ptr left = parse_unary_expression(context);
    const binary_operation operation =
        accept_operator(context, {{"*", multiply_values}, {"/", divide_values}, {"%", modulo_values}});
    if (!operation)
        return left;
    // Guarded because each further operator recurses into parse_term, so long chains count against
    // the depth limit.
    const nesting_guard guard(context);
    return binary_node(context, operation, std::move(left), parse_term(context));
}

code_ptr parse_unary_expression(ParsingContext& context) {
    token_scanner& s = context.scanner;
    unary_operation operation = nullptr;
    if (s.token_is_keyword("not"))
        operation = logical_not;
    else if (s.token_is_symbol("-"))
        operation = negate;
    else
        return parse_postfix_expression(context);
    // Consumed before the guard, so each prefix in forms like 'not not x' or '- - x' nests one
    // level.
    ++s;
    const nesting_guard guard(context);
    code_ptr operand = parse_unary_expression(context);
    const int below = height_of(context, operand);
    return build<UnaryExpression>(context, below, operation, std::move(operand));
}

code_ptr parse_postfix_expression(ParsingContext& context) {
    token_scanner& s = context.scanner;
    // Handles '.name', '.name(...)', '.name = v' and '[index]' after an atom, looping so that
    // chains need no recursion.
    code_ptr target = parse_atom(context);
    for (;;) {
        if (s.token_is_symbol(".")) {
            ++s;
            const qstring name(s.accept_name());
            // Matching the shared self node selects the self-specific nodes, which take no target
            // expression.
            const bool on_self = target == self_node();
            // An assignment ends the chain: a.b.c = v assigns attribute c of the result of the
            // call a.b.
            if (s.token_is_symbol("=")) {
                ++s;
                code_ptr v = parse_expression(context);
                const int below = tallest(context, {&target, &v});
                if (on_self)
                    return build<SelfAttributeAssignment>(context, below, name, std::move(v));
                return build<AttributeAssignment>(context, below, std::move(target), name, std::move(v));
            }
            // Without parentheses the list is empty, so obj.name is a method call with no
            // arguments.
            argument_list args = parse_argument_list(context);
            const int below = std::max(height_of(context, target), tallest(context, args));
            if (on_self)
                target = build<SelfMethodCall>(context, below, name, std::move(args));
            else
                target = build<MethodCall>(context, below, std::move(target), name, std::move(args));
        } else if (s.token_is_symbol("[")) {
            ++s;
            code_ptr index = parse_expression(context);
            s.accept_symbol("]");
            // Indexing becomes a binary node with the subscript operation and the target on the
            // left.
            target = binary_node(context, subscript, std::move(target), std::move(index));
        } else {
            return target;
        }
    }
}

code_ptr parse_atom(ParsingContext& context) {
    token_scanner& s = context.scanner;
    if (s.token_is(token::string)) {
        std::string text;
        // Adjacent string tokens join into one literal: "ab" "cd" gives "abcd".
        while (s.token_is(token::string))
            text += s.accept_string();
        // A constant has no children, so its height is 1.
        return build<Literal>(context, 0, value(text));
    }
    if (s.token_is_symbol("(")) {
        ++s;
        code_ptr inner = parse_expression(context);
        s.accept_symbol(")");
        // No node is made for parentheses, so the inner expression keeps its own height.
        return inner;
    }
    if (s.token_is_symbol("[")) {
        ++s;
        code_list elements;
        while (!s.token_is_symbol("]")) {
            elements.push_back(parse_expression(context));
            // A trailing comma is allowed: [1, 2,] ends when the loop next sees ']'.
            if (!s.token_is_symbol(","))
                break;
            ++s;
        }
        s.accept_symbol("]");
        const int below = tallest(context, elements);
        return build<ListExpression>(context, below, std::move(elements));
    }
    // Anything else must be a name token; numbers arrive this way too and are told apart below.
    const std::string word = s.accept_name();
    int number = 0;
    if (read_decimal(word, number))
        return build<Literal>(context, 0, value(number));
    if (is_hex_word(word)) {
        if (!read_hex_literal(word.substr(2), number))
            s.raise("Illegal hex literal");
        return build<Literal>(context, 0, value(number));
    }
    // A name followed by '=' is an assignment whose value is the whole following expression.
    if (s.token_is_symbol("=")) {
        ++s;
        return make_assignment(word, parse_expression(context), context);
    }
    // Otherwise it is a read or a call; parse_argument_list yields empty arguments when no '('
    // follows.
    return make_func_call(word, parse_argument_list(context), context);
}

argument_list parse_argument_list(ParsingContext& context) {
    token_scanner& s = context.scanner;
    argument_list args;
    if (!s.token_is_symbol("("))
        return args;
    ++s;
    // A '*' argument takes the rest and must come last; a trailing comma before ')' is accepted.
    while (!s.token_is_symbol(")")) {
        if (s.token_is_symbol("*")) {
            ++s;
            args.rest = parse_expression(context);
            break;
        }
        args.arguments.push_back(parse_expression(context));
        if (s.token_is_symbol(")"))
            break;
        s.accept_symbol(",");
    }
    s.accept_symbol(")");
    return args;
}

// Resolution order: '@name' as a self attribute, '$name' as a global, an implicit attribute of the
// object, an id from the compiler, and last a local slot marked assigned.
code_ptr make_assignment(const std::string& name, code_ptr v, ParsingContext& context) {
    const int below = height_of(context, v);
    if (name == "self")
        context.scanner.raise("'self' cannot be the target of an assignment.");
    // Assigning an instance attribute requires object context; the '@' is stripped from the name.
    if (!name.empty() && name[0] == '@') {
        require_object_context(context, "Instance attributes can only be accessed in object context.");
        return build<SelfAttributeAssignment>(context, below, qstring(name.substr(1)), std::move(v));
    }
    if (!name.empty() && name[0] == '$')
        return build<GlobalAssignment>(context, below, name.substr(1), std::move(v));
    if (const qstring attribute(name); context.compiler->is_implicit_attribute(attribute))
        return build<SelfAttributeAssignment>(context, below, attribute, std::move(v));
    // An id of -1 means the compiler has nothing for this name, so the name falls through to a
    // local.
    if (const int id = context.compiler->get_id(name, true, 0, true); id != -1)
        return build<Assignment>(context, below, id, std::move(v));
    return build<LocalAssignment>(context, below, get_local_id(context, name, true), std::move(v));
}

// Same order as make_assignment, with 'self' checked first and the argument count taking part in
// the compiler lookup.
code_ptr make_func_call(const std::string& name, const argument_list& args, ParsingContext& context) {
    const int below = tallest(context, args);
    if (name == "self") {
        if (has_arguments(args))
            context.scanner.raise("'self' cannot be called with argumenmts.");
        require_object_context(context, "'self' can only be accessed in object context.");
        return self_node();
    }
    if (!name.empty() && name[0] == '@') {
        require_object_context(context, "Instance attributes can only be accessed in object context.");
        return build<SelfMethodCall>(context, below, qstring(name.substr(1)), args);
    }
    if (!name.empty() && name[0] == '$') {
        if (has_arguments(args))
            context.scanner.raise("Global variable '" + name + "' cannot be called with arguments.");
        return build<GlobalVariable>(context, below, name.substr(1));
    }
    if (const qstring attribute(name); context.compiler->is_implicit_attribute(attribute))
        return build<SelfMethodCall>(context, below, attribute, args);
    // A '*' argument gives count -1 instead of the number of listed arguments.
    const int count = args.rest ? -1 : static_cast<int>(args.arguments.size());
    if (const int id = context.compiler->get_id(name, false, count, true); id != -1)
        return build<FuncCall>(context, below, id, args);
    // Reaching the local fallback with arguments means the name resolved to nothing callable.
    if (has_arguments(args))
        context.scanner.raise("Local variable '" + name + "' cannot be called with arguments.");
    // Reading a name never seen before still creates a slot, marked unassigned.
    return build<LocalVariable>(context, below, get_local_id(context, name, false));
}

// Linear search; a slot is a position in locals, so it stays fixed once given.
int get_local_id(ParsingContext& context, const std::string& name, bool assigned) {
    auto& locals = context.locals;
    for (std::size_t slot = 0; slot < locals.size(); ++slot) {
        if (locals[slot].name == name) {
            // The flag only ever turns on: reading x and then assigning it leaves x's slot marked
            // assigned.
            locals[slot].assigned = locals[slot].assigned || assigned;
            return static_cast<int>(slot);
        }
    }
    locals.push_back({name, assigned});
    return static_cast<int>(locals.size() - 1);
}

} // namespace corvane::tessera
