/*
 * Evaluates the operand, then returns what the stored operation makes of it.
 */
#include "game/script/unary_expression.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value UnaryExpression::evaluate(ExecutionContext& context) const {
    return operation_(operand_->evaluate(context));
}

} // namespace corvane::tessera
