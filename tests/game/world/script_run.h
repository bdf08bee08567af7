#pragma once

#include "game/script/lexer.h"
#include "game/world/generic_compiler.h"
#include "game/world/generic_execution_context.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::test {

// Compiles a text as one game-script block and runs it in a fresh generic context.
inline tessera::value run_script(const std::string& text, tessera::value arg = 0) {
    static const tessera::GenericCompiler compiler(false);
    boost::container::vector<tessera::token> tokens;
    tessera::lex(text, tokens, "s.txt");
    const tessera::Script script = compiler(&tokens.front(), &tokens.back(), {});
    tessera::GenericExecutionContext context(nullptr, arg);
    return script(context, {});
}

// The script's result as text, or "error: " and what it raised.
inline std::string outcome_of(const std::string& text) {
    try {
        return run_script(text).to_string();
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

} // namespace corvane::test
