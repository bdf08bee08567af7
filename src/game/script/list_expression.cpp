/*
 * Builds a new list object from the elements' values, evaluated left to right, each time the node
 * is evaluated.
 */
#include "game/script/list_expression.h"

#include "game/script/execution_context.h"
#include "game/script/list_object.h"

namespace corvane::tessera {

value ListExpression::evaluate(ExecutionContext& context) const {
    value_vector items;
    // Storage is set aside up front, as the count is known.
    items.reserve(elements_.size());
    for (const code_ptr& element : elements_)
        items.push_back(element->evaluate(context));
    // Every evaluation yields a distinct list, never a shared one.
    return value(ptr<object>(new list_object(std::move(items))));
}

} // namespace corvane::tessera
