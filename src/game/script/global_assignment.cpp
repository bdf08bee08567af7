/*
 * Evaluates the value, then stores it as a global, yielding set_global's result.
 */
#include "game/script/global_assignment.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value GlobalAssignment::evaluate(ExecutionContext& context) const {
    return context.set_global(name_, value_->evaluate(context));
}

} // namespace corvane::tessera
