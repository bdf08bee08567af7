/*
 * Short-circuit and: a false left yields value(0) without evaluating the right; otherwise the
 * right's value itself is returned, not a boolean.
 */
#include "game/script/and_expression.h"

#include "game/script/execution_context.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value AndExpression::evaluate(ExecutionContext& context) const {
    if (!is_true(left_->evaluate(context)))
        return value(0);
    return right_->evaluate(context);
}

} // namespace corvane::tessera
