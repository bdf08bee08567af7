/*
 * Evaluates the right-hand side, stores it in the current frame at the slot chosen during parsing,
 * and yields it.
 */
#include "game/script/local_assignment.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value LocalAssignment::evaluate(ExecutionContext& context) const {
    value v = value_->evaluate(context);
    context.frame[slot_] = v;
    return v;
}

} // namespace corvane::tessera
