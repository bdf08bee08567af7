#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Sets an attribute of an object; the value is evaluated before the object.
class AttributeAssignment : public Code {
public:
    AttributeAssignment(code_ptr target, qstring name, code_ptr value)
        : target_(std::move(target)), name_(std::move(name)), value_(std::move(value)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_ptr target_;
    const qstring name_;
    const code_ptr value_;
};

} // namespace corvane::tessera
