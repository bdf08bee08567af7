// Lexes arbitrary bytes and checks that positions only move forward and that the
// quoted forms of the same bytes lex back to them.
#include "core/lexer.h"
#include "fuzz_support.h"

#include <utf8.h>

using corvane::fuzz::expect;

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace corvane;

namespace {

void check_positions(const boost::container::vector<token>& tokens, const qstring& file) {
    int line = 1, column = 0;
    for (const token& t : tokens) {
        expect(t.file == file);
        expect(t.type >= token::symbol && t.type <= token::resource);
        expect(t.line > line || (t.line == line && t.column > column));
        expect(t.column >= 1);
        if (t.type == token::word || t.type == token::symbol)
            expect(!t.text.empty());
        line = t.line;
        column = t.column;
    }
}

void check_quoted(const qstring& text, char quote, bool raw) {
    const auto tokens = lex(text.quote(quote, raw).str(), qstring("quoted"), lexer_options());
    expect(tokens.size() == 1);
    expect(tokens[0].type == (quote == '"' ? token::string : token::single_quote_string));
    expect(tokens[0].text == text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Lexical errors are logged; keep the log's standard-error copy out of the fuzzer's output.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    lexer_options options;
    options.hash_comments = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const qstring file("fuzz.txt");
    try {
        check_positions(lex(text, file, options), file);
    } catch (const utf8::invalid_code_point&) {
        // An escaped code point out of range is the one lexical error that throws.
    }
    const qstring original(text);
    for (const char quote : {'"', '\''}) {
        check_quoted(original, quote, true);
        if (utf8::is_valid(text.begin(), text.end()))
            check_quoted(original, quote, false);
    }
    return 0;
}
