#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Stores into a local by its slot; yields the value.
class LocalAssignment : public Code {
public:
    LocalAssignment(int slot, code_ptr value) : slot_(slot), value_(std::move(value)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const int slot_;
    const code_ptr value_;
};

} // namespace corvane::tessera
