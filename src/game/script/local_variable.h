#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Reads a local by its slot.
class LocalVariable : public Code {
public:
    explicit LocalVariable(int slot) : slot_(slot) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const int slot_;
};

} // namespace corvane::tessera
