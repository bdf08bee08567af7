/*
 * Evaluates the value, then returns whatever context.set gives back for the built-in variable id_.
 */
#include "game/script/assignment.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value Assignment::evaluate(ExecutionContext& context) const {
    return context.set(id_, value_->evaluate(context));
}

} // namespace corvane::tessera
