// Reads lexed bytes as a data reader does: entries of a name, ":" and a block, each block
// compiled as a script. Only parse_error may leave the compiler; scripts are not run. The
// first byte chooses whether the scripts have a self object.
#include "game/script/compiler.h"
#include "game/script/lexer.h"
#include "game/script/parse_error.h"

#include <cstdint>
#include <iostream>
#include <string>

using namespace corvane;
using namespace corvane::tessera;

namespace {

Compiler make_compiler(bool object_context) {
    Compiler compiler(object_context);
    compiler.add_id("count", false, 0, 1000);
    compiler.add_id("trace", false, 1, 1);
    compiler.add_id("speed", true, 0, 0);
    compiler.add_implicit_attribute(qstring("hp"));
    return compiler;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const Compiler with_self = make_compiler(true);
    static const Compiler without_self = make_compiler(false);
    const Compiler& compiler = (data[0] & 1) ? with_self : without_self;
    const boost::container::vector<qstring> parameters{qstring("a"), qstring("b")};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    boost::container::vector<token> tokens;
    lex(text, tokens, "fuzz.txt");
    token_scanner s(tokens);
    while (!s.at_end()) {
        try {
            s.accept_name();
            s.accept_symbol(":");
            const token_range block = s.accept_block();
            compiler(block.first, block.second, parameters);
        } catch (const parse_error&) {
            try {
                s.skip_rest_of_line();
            } catch (const parse_error&) {
                break;
            }
        }
    }
    return 0;
}
