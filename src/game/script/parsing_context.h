#pragma once

#include "game/script/code.h"
#include "game/script/token_scanner.h"

#include <boost/container/vector.hpp>

#include <string>
#include <unordered_map>

namespace corvane::tessera {

class Compiler;

// A local variable of the block being compiled; its slot is its position.
struct local_info {
    std::string name;
    // Some assignment, loop or parameter gives it a value.
    bool assigned;
};

// The state of one compilation.
struct ParsingContext {
    ParsingContext(token_scanner scanner, const Compiler& compiler);

    token_scanner scanner;
    const Compiler* compiler;
    // Parameters first, then the locals in order of first appearance.
    boost::container::vector<local_info> locals;
    bool object_context;

    // How deep the parser has recursed, and the height of every node built so far: both
    // are bounded so that neither parsing nor evaluating nor freeing a tree can exhaust
    // the stack.
    int depth = 0;
    std::unordered_map<const Code*, int> heights;
};

} // namespace corvane::tessera
