#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// A for-in loop: the count is taken once, before the first pass; yields 0.
class ForStatement : public Code {
public:
    ForStatement(int slot, code_ptr sequence, code_ptr body)
        : slot_(slot), sequence_(std::move(sequence)), body_(std::move(body)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const int slot_;
    const code_ptr sequence_;
    const code_ptr body_;
};

} // namespace corvane::tessera
