/*
 * Reads a local's current value from the frame slot chosen during parsing.
 */
#include "game/script/local_variable.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value LocalVariable::evaluate(ExecutionContext& context) const {
    return context.frame[slot_];
}

} // namespace corvane::tessera
