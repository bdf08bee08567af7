#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Statements in order: the last one's value (0 when there are none).
class MultiStatement : public Code {
public:
    explicit MultiStatement(code_list statements) : statements_(std::move(statements)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_list statements_;
};

} // namespace corvane::tessera
