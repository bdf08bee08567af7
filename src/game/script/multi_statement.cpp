/*
 * Runs statements in order and yields the last value, stopping early once a return is under way.
 */
#include "game/script/multi_statement.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value MultiStatement::evaluate(ExecutionContext& context) const {
    // Default-constructed, so an empty list yields the default value.
    value last;
    for (const code_ptr& statement : statements_) {
        last = statement->evaluate(context);
        // Checked after each statement so that nothing after a return runs.
        if (context.returning())
            break;
    }
    return last;
}

} // namespace corvane::tessera
