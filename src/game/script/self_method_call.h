#pragma once

#include "game/script/argument_list.h"
#include "game/script/code.h"

namespace corvane::tessera {

// Calls a method of the script's own object, unwrapped.
class SelfMethodCall : public Code {
public:
    SelfMethodCall(qstring name, argument_list args) : name_(std::move(name)), args_(std::move(args)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const qstring name_;
    const argument_list args_;
};

} // namespace corvane::tessera
