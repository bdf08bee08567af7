#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// The right value when the left one is true, else 0 without evaluating the right.
class AndExpression : public Code {
public:
    AndExpression(code_ptr left, code_ptr right) : left_(std::move(left)), right_(std::move(right)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_ptr left_;
    const code_ptr right_;
};

} // namespace corvane::tessera
