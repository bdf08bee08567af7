#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Ends the whole script with a value.
class ReturnStatement : public Code {
public:
    explicit ReturnStatement(code_ptr value) : value_(std::move(value)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_ptr value_;
};

} // namespace corvane::tessera
