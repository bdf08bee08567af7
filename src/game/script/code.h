#pragma once

#include "game/script/value.h"

#include <boost/container/vector.hpp>
#include <boost/shared_ptr.hpp>

namespace corvane::tessera {

class ExecutionContext;

// A node of a compiled script. Nodes are immutable and shared; a tree is freed with the
// last holder of its root.
class Code {
public:
    Code() = default;
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    virtual ~Code() = default;

    virtual value evaluate(ExecutionContext& context) const = 0;
};

using code_ptr = boost::shared_ptr<Code>;
using code_list = boost::container::vector<code_ptr>;

} // namespace corvane::tessera
