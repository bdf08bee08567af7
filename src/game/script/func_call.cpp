/*
 * Evaluates all the arguments, then passes them with the id to the context's call.
 */
#include "game/script/func_call.h"

#include "game/script/execution_context.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value FuncCall::evaluate(ExecutionContext& context) const {
    return context.call(id_, evaluate_arguments(context, args_));
}

} // namespace corvane::tessera
