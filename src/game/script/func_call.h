#pragma once

#include "game/script/argument_list.h"
#include "game/script/code.h"

namespace corvane::tessera {

// Calls a built-in function, or reads a built-in variable, through the context.
class FuncCall : public Code {
public:
    FuncCall(int id, argument_list args) : id_(id), args_(std::move(args)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const int id_;
    const argument_list args_;
};

} // namespace corvane::tessera
