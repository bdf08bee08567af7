/*
 * Evaluates a method call on a computed target.
 */
#include "game/script/method_call.h"

#include "game/script/execution_context.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value MethodCall::evaluate(ExecutionContext& context) const {
    // This is its own statement so the target is evaluated before the arguments, because the order
    // of evaluation inside one call expression is unspecified.
    const value target = target_->evaluate(context);
    return call_method_on(target, name_, evaluate_arguments(context, args_));
}

} // namespace corvane::tessera
