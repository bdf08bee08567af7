/*
 * Tests the condition with is_true and evaluates only the chosen branch; a false condition with no
 * else yields 0.
 */
#include "game/script/if_statement.h"

#include "game/script/execution_context.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value IfStatement::evaluate(ExecutionContext& context) const {
    if (is_true(condition_->evaluate(context)))
        return then_branch_->evaluate(context);
    return else_branch_ ? else_branch_->evaluate(context) : value(0);
}

} // namespace corvane::tessera
