#include "game/script/binary_expression.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value BinaryExpression::evaluate(ExecutionContext& context) const {
    const value a = left_->evaluate(context);
    return operation_(a, right_->evaluate(context));
}

} // namespace corvane::tessera
