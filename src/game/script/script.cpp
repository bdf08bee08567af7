/*
 * Runs a body over the context's frame and yields its pending return value.
 */
#include "game/script/script.h"

#include "game/script/execution_context.h"

namespace corvane::tessera {

value Script::operator()(ExecutionContext& context, const value_vector& arguments) const {
    if (&arguments != &context.frame)
        context.frame.assign(arguments.begin(), arguments.end());
    // Resize pads missing locals with the number 0 or drops extra arguments.
    context.frame.resize(static_cast<std::size_t>(local_count_));
    if (!body_)
        return value(0);
    // Clears any stale return first.
    context.end_return();
    value result = body_->evaluate(context);
    if (!context.returning())
        return value(0);
    context.end_return();
    return result;
}

} // namespace corvane::tessera
