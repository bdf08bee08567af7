/*
 * Runs a for-in loop that binds each element to one frame slot in turn.
 */
#include "game/script/for_statement.h"

#include "game/script/execution_context.h"
#include "game/script/value_operations.h"

namespace corvane::tessera {

value ForStatement::evaluate(ExecutionContext& context) const {
    const value sequence = sequence_->evaluate(context);
    const int count = length_of(sequence);
    for (int i = 0; i < count; ++i) {
        context.frame[slot_] = subscript(sequence, value(i));
        value v = body_->evaluate(context);
        // A return inside the body ends the loop and hands its value up.
        if (context.returning())
            return v;
    }
    return value(0);
}

} // namespace corvane::tessera
