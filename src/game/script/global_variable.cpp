/*
 * Reads a global by name through the context on each evaluation.
 */
#include "game/script/global_variable.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value GlobalVariable::evaluate(ExecutionContext& context) const {
    return context.get_global(name_);
}

} // namespace corvane::tessera
