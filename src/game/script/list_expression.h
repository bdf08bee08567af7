#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// A list display: a new list of the elements' values, left to right.
class ListExpression : public Code {
public:
    explicit ListExpression(code_list elements) : elements_(std::move(elements)) {}

    value evaluate(ExecutionContext& context) const override;

private:
    const code_list elements_;
};

} // namespace corvane::tessera
