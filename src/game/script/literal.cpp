/*
 * Evaluates a constant node by returning its stored value unchanged on every evaluation.
 */
#include "game/script/literal.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value Literal::evaluate(ExecutionContext&) const {
    return constant_;
}

} // namespace corvane::tessera
