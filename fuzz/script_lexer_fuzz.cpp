// Lexes arbitrary bytes as game text: lexing never throws, ends in EOF, balances INDENT and
// DEDENT and never moves a position backwards.
#include "game/script/lexer.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

using corvane::fuzz::expect;

using namespace corvane::tessera;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Setting badbit makes later writes to std::cerr do nothing, which keeps standard error quiet
    // during runs.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    boost::container::vector<token> tokens;
    try {
        lex(text, tokens, "fuzz.txt");
    } catch (...) {
        // Any exception that escapes becomes an abort, so the fuzzer reports it as a crash.
        std::abort();
    }
    expect(!tokens.empty() && tokens.back().type == token::eof);
    int depth = 0;
    int line = 1;
    int column = 1;
    for (const token& t : tokens) {
        // Tokens must come in nondecreasing (line, column) order. For example, after a token at
        // 3:7, one at 3:5 fails but one at 4:1 passes.
        expect(t.line > line || (t.line == line && t.column >= column));
        line = t.line;
        column = t.column;
        // EOF may appear only as the final token, which is checked by address.
        expect(t.type != token::eof || &t == &tokens.back());
        if (t.type == token::indent)
            ++depth;
        else if (t.type == token::dedent)
            --depth;
        // If depth dropped below zero, a DEDENT would have no matching INDENT.
        expect(depth >= 0);
    }
    expect(depth == 0);
    return 0;
}
