#pragma once

#include <memory>

namespace corvane::tessera {

class Compiler;
class ExecutionContext;

// Item scripts are compiled against the game's general built-ins, without a self object,
// and run with no self and the value 0.
std::unique_ptr<Compiler> make_item_compiler();
std::unique_ptr<ExecutionContext> make_item_context();

} // namespace corvane::tessera
