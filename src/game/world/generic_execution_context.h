#pragma once

#include "game/script/execution_context.h"

#include <string>

namespace corvane::tessera {

// Runs a game script: carries out the built-ins of GenericCompiler against the running
// game, its inventory and the windows, and maps globals onto the game variables.
class GenericExecutionContext : public ExecutionContext {
public:
    GenericExecutionContext(ptr<object> self, value arg);

    value set(int id, value v) override;
    // Raises a scripting error when the argument count is outside the built-in's range
    // (starred calls are not checked when compiled).
    value call(int id, const value_vector& args) override;
    value get_global(const std::string& name) override;
    value set_global(const std::string& name, value v) override;

    value arg;
};

// The damage-type number of a name, or -1 after logging the name.
int damage_name_to_num(const std::string& name);

} // namespace corvane::tessera
