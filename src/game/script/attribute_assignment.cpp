/*
 * The value is evaluated before the target, set as the named attribute on the target's result, and
 * then returned.
 */
#include "game/script/attribute_assignment.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value AttributeAssignment::evaluate(ExecutionContext& context) const {
    value v = value_->evaluate(context);
    target_->evaluate(context).set_attribute(name_, v);
    return v;
}

} // namespace corvane::tessera
