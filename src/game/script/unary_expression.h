/*
 * Declares a one-operand node whose operation and operand are fixed at construction.
 */
#pragma once

#include "game/script/code.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

// An operator on one value.
class UnaryExpression : public Code {
public:
    // operand must not be null: evaluate calls it without a check.
    UnaryExpression(unary_operation operation, code_ptr operand)
        : operation_(std::move(operation)), operand_(std::move(operand)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const unary_operation operation_;
    const code_ptr operand_;
};

} // namespace corvane::tessera
