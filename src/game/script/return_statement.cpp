/*
 * Evaluates the returned expression before calling begin_return, which Script::operator() later
 * tests through returning().
 */
#include "game/script/return_statement.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value ReturnStatement::evaluate(ExecutionContext& context) const {
    value v = value_->evaluate(context);
    context.begin_return();
    return v;
}

} // namespace corvane::tessera
