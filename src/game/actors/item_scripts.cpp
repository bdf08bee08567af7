/*
 * Builds the compiler and execution context that item scripts use; both are the game's generic
 * kinds, the context with no self object and the value 0.
 */
#include "game/actors/item_scripts.h"

#include "game/world/generic_compiler.h"
#include "game/world/generic_execution_context.h"

namespace corvane::tessera {

std::unique_ptr<Compiler> make_item_compiler() {
    return std::make_unique<GenericCompiler>(false);
}

std::unique_ptr<ExecutionContext> make_item_context() {
    return std::make_unique<GenericExecutionContext>(nullptr, 0);
}

} // namespace corvane::tessera
