#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Sets an attribute of the script's own object; yields the value.
class SelfAttributeAssignment : public Code {
public:
    SelfAttributeAssignment(qstring name, code_ptr value)
        : name_(std::move(name)), value_(std::move(value)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const qstring name_;
    const code_ptr value_;
};

} // namespace corvane::tessera
