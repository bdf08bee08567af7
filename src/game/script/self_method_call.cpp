/*
 * Evaluates every argument before checking self; unlike call_method_on, errors from the method
 * pass through without a prefixed target and name.
 */
#include "game/script/self_method_call.h"

#include "game/script/execution_context.h"
#include "game/script/scripting_error.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value SelfMethodCall::evaluate(ExecutionContext& context) const {
    const value_vector values = evaluate_arguments(context, args_);
    if (!context.self)
        throw scripting_error();
    return context.self->call_method(name_, values);
}

} // namespace corvane::tessera
