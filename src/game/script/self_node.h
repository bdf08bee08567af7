#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// The running script's own object (the number 0 when it has none).
class SelfNode : public Code {
public:
    SelfNode() = default;

    value evaluate(ExecutionContext& context) const override;
};

} // namespace corvane::tessera
