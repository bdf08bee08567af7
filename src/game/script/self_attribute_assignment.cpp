/*
 * Evaluates the value before checking for an object, so its side effects happen even when a
 * missing self throws scripting_error.
 */
#include "game/script/self_attribute_assignment.h"

#include "game/script/execution_context.h"
#include "game/script/scripting_error.h"

namespace corvane::tessera {

value SelfAttributeAssignment::evaluate(ExecutionContext& context) const {
    value v = value_->evaluate(context);
    if (!context.self)
        throw scripting_error();
    context.self->set_attribute(name_, v);
    return v;
}

} // namespace corvane::tessera
