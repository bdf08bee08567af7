#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// The left value when it is true, else the right one.
class OrExpression : public Code {
public:
    OrExpression(code_ptr left, code_ptr right) : left_(std::move(left)), right_(std::move(right)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_ptr left_;
    const code_ptr right_;
};

} // namespace corvane::tessera
