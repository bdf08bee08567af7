#pragma once

#include "game/script/argument_list.h"
#include "game/script/code.h"

namespace corvane::tessera {

// Calls a method of an object: the object first, then the arguments.
class MethodCall : public Code {
public:
    MethodCall(code_ptr target, qstring name, argument_list args)
        : target_(std::move(target)), name_(std::move(name)), args_(std::move(args)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_ptr target_;
    const qstring name_;
    const argument_list args_;
};

} // namespace corvane::tessera
