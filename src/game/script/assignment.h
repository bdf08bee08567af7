#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// Assigns a built-in variable through the context.
class Assignment : public Code {
public:
    Assignment(int id, code_ptr value) : id_(id), value_(std::move(value)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const int id_;
    const code_ptr value_;
};

} // namespace corvane::tessera
