/*
 * Wraps context.self as a value; a null self yields the number 0.
 */
#include "game/script/self_node.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value SelfNode::evaluate(ExecutionContext& context) const {
    return value(context.self);
}

} // namespace corvane::tessera
