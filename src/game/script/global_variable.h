#pragma once

#include "game/script/code.h"

#include <string>

namespace corvane::tessera {

// Reads a global variable of the running game.
class GlobalVariable : public Code {
public:
    explicit GlobalVariable(std::string name) : name_(std::move(name)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const std::string name_;
};

} // namespace corvane::tessera
