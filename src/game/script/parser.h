#pragma once

#include "game/script/argument_list.h"
#include "game/script/parsing_context.h"

#include <string>

namespace corvane::tessera {

// Trees and parser recursion deeper than this are refused with "nesting too deep".
inline constexpr int max_nesting = 200;

// The recursive-descent parser of the script language. Every name is resolved here: to a
// local slot, a built-in, an attribute of the script's object or a global variable.
code_ptr parse_statements(ParsingContext& context);
code_ptr parse_statement(ParsingContext& context);
code_ptr parse_else_clause(ParsingContext& context);
code_ptr parse_suite(ParsingContext& context);
code_ptr parse_simple_statement(ParsingContext& context);
code_ptr parse_small_statement(ParsingContext& context);
code_ptr parse_expression(ParsingContext& context);
code_ptr parse_or_expression(ParsingContext& context);
code_ptr parse_and_expression(ParsingContext& context);
code_ptr parse_relational_expression(ParsingContext& context);
code_ptr parse_arithmetic_expression(ParsingContext& context);
code_ptr parse_term(ParsingContext& context);
code_ptr parse_unary_expression(ParsingContext& context);
code_ptr parse_postfix_expression(ParsingContext& context);
code_ptr parse_atom(ParsingContext& context);
argument_list parse_argument_list(ParsingContext& context);

code_ptr make_assignment(const std::string& name, code_ptr value, ParsingContext& context);
code_ptr make_func_call(const std::string& name, const argument_list& args, ParsingContext& context);
int get_local_id(ParsingContext& context, const std::string& name, bool assigned);

} // namespace corvane::tessera
