#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

class ExecutionContext;

// A compiled script: its tree and how many parameters and locals it has. Copies share the
// tree.
class Script {
public:
    Script() = default;
    Script(code_ptr body, int arg_count, int local_count)
        : body_(std::move(body)), arg_count_(arg_count), local_count_(local_count) {}

    // Runs the script with the arguments as its first locals; its result is what "return"
    // gives, else 0. A script that was never compiled yields 0.
    value operator()(ExecutionContext& context, const value_vector& arguments) const;

    const code_ptr& body() const { return body_; }
    int arg_count() const { return arg_count_; }
    int local_count() const { return local_count_; }

private:
    code_ptr body_;
    int arg_count_ = 0;
    int local_count_ = 0;
};

} // namespace corvane::tessera
