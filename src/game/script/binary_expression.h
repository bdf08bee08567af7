#pragma once

#include "game/script/code.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

// An operator on two values; both are always evaluated, left first.
class BinaryExpression : public Code {
public:
    BinaryExpression(binary_operation operation, code_ptr left, code_ptr right)
        : operation_(std::move(operation)), left_(std::move(left)), right_(std::move(right)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const binary_operation operation_;
    const code_ptr left_;
    const code_ptr right_;
};

} // namespace corvane::tessera
