/*
 * Short-circuit or: yields the left value itself when it is true, else evaluates and yields the
 * right.
 */
#include "game/script/or_expression.h"

#include "game/script/execution_context.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value OrExpression::evaluate(ExecutionContext& context) const {
    value v = left_->evaluate(context);
    // The right side is not evaluated at all when the left is true.
    if (is_true(v))
        return v;
    return right_->evaluate(context);
}

} // namespace corvane::tessera
