#pragma once

#include "game/script/value.h"

#include <string>

namespace corvane::tessera {

// The host a script runs in: its frame of locals (parameters first), its self object, and
// the built-ins and global variables behind the four operations.
class ExecutionContext {
public:
    ExecutionContext() = default;
    explicit ExecutionContext(ptr<object> self) : self(std::move(self)) {}
    ExecutionContext(const ExecutionContext&) = delete;
    ExecutionContext& operator=(const ExecutionContext&) = delete;
    virtual ~ExecutionContext() = default;

    // Assigns the built-in variable with this id.
    virtual value set(int id, value v) = 0;
    // Calls the built-in function with this id, or reads the built-in variable.
    virtual value call(int id, const value_vector& arguments) = 0;
    virtual value get_global(const std::string& name) = 0;
    // The result is what the assignment evaluates to.
    virtual value set_global(const std::string& name, value v) = 0;

    // A "return" hands its value up through the statements that enclose it, which stop at
    // once; the script's run then takes it as its result. Cheaper than unwinding.
    void begin_return() { returning_ = true; }
    bool returning() const { return returning_; }
    void end_return() { returning_ = false; }

    value_vector frame;
    ptr<object> self;

private:
    bool returning_ = false;
};

} // namespace corvane::tessera
