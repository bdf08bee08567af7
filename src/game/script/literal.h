#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// A constant; a string literal's object is shared by every evaluation.
class Literal : public Code {
public:
    explicit Literal(value constant) : constant_(std::move(constant)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const value constant_;
};

} // namespace corvane::tessera
