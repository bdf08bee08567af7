#pragma once

#include "game/script/code.h"

#include <string>

namespace corvane::tessera {

// Assigns a global variable of the running game.
class GlobalAssignment : public Code {
public:
    GlobalAssignment(std::string name, code_ptr value) : name_(std::move(name)), value_(std::move(value)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const std::string name_;
    const code_ptr value_;
};

} // namespace corvane::tessera
