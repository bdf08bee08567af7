#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// An if statement or a conditional expression: the chosen branch's value, 0 when
// there is no else-branch.
class IfStatement : public Code {
public:
    IfStatement(code_ptr condition, code_ptr then_branch, code_ptr else_branch)
        : condition_(std::move(condition)), then_branch_(std::move(then_branch)),
          else_branch_(std::move(else_branch)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_ptr condition_;
    const code_ptr then_branch_;
    const code_ptr else_branch_;
};

} // namespace corvane::tessera
