// Drives a token scanner over lexed bytes with a script of number, line and block
// operations. The first byte gives the script's length, the script follows, then the text.
#include "core/lexer.h"
#include "core/token_scanner.h"
#include "util/exception.h"
#include "fuzz_support.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

using corvane::fuzz::expect;

using namespace corvane;

namespace {

// Caps per run level on lines begun but not yet ended, and on nested cuts; past them, ops 3, 6 and
// 7 do nothing.
constexpr int max_open_lines = 32;
constexpr int max_cut_depth = 8;

// Only ASCII digits count, so a sign, a space or empty text sends the token to the unchecked path.
bool is_decimal(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A plain decimal word is accepted exactly when its value fits.
void accept_uint(token_scanner& s) {
    if (!s.at_end() && s->type == token::word && is_decimal(s->text.str())) {
        const std::string& text = s->text.str();
        std::uint64_t expected = 0;
        // For all-digit text, from_chars fails only on range. 99999999999999999999 exceeds 2^64 -
        // 1, so fits is false and accept_uint must throw.
        const bool fits = std::from_chars(text.data(), text.data() + text.size(), expected).ec == std::errc();
        try {
            expect(s.accept_uint() == expected && fits);
        } catch (const parse_error&) {
            expect(!fits);
        }
        return;
    }
    // Other tokens, or the end, go straight to accept_uint; run catches the parse_error it throws.
    s.accept_uint();
}

void accept_int(token_scanner& s) {
    // The predicate is read before accepting, so accept_int must throw exactly when token_is_int
    // said no; accept_double is held to the same rule.
    const bool is_int = s.token_is_int();
    try {
        s.accept_int();
        expect(is_int);
    } catch (const parse_error&) {
        expect(!is_int);
    }
}

void accept_double(token_scanner& s) {
    const bool is_double = s.token_is_double();
    try {
        s.accept_double();
        expect(is_double);
    } catch (const parse_error&) {
        expect(!is_double);
    }
}

// op is shared by reference with nested runs. Each run reads until ops_end, so every op after a
// cut drives the cut's scanner, and the outer run ends once the cut returns.
void run(token_scanner& s, const std::uint8_t*& op, const std::uint8_t* ops_end, int depth) {
    int open = 0;
    while (op != ops_end) {
        const std::uint8_t code = *op++;
        // Checked before every op: being at the end and converting to false agree, and * and ->
        // address the same token.
        expect(s.at_end() == !s);
        if (!s.at_end())
            expect(&*s == s.operator->());
        try {
            // The byte modulo 10 picks the operation: byte 16 gives 6, a line cut, and byte 255
            // gives 5, accept_end.
            switch (code % 10) {
            case 0:
                accept_uint(s);
                break;
            case 1:
                accept_int(s);
                break;
            case 2:
                accept_double(s);
                break;
            case 3:
                if (open < max_open_lines) {
                    s.begin_line();
                    ++open;
                }
                break;
            case 4:
                if (open > 0) {
                    s.end_line();
                    --open;
                }
                break;
            case 5:
                s.accept_end();
                break;
            case 6:
            case 7:
                if (depth < max_cut_depth) {
                    token_scanner part = code % 10 == 6 ? s.accept_line() : s.accept_block();
                    run(part, op, ops_end, depth + 1);
                }
                break;
            case 8:
                s.accept_token();
                break;
            case 9:
                if (s.token_is_symbol("-"))
                    s.accept_symbol("-");
                else
                    s.accept_name();
                break;
            }
        } catch (const parse_error&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Standard error is silenced once, before any input runs.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte is the script length, cut to the bytes that remain. With 5 bytes and a first
    // byte of 200, the script is 4 bytes and the text is empty.
    const std::size_t script_size = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* op = data + 1;
    const std::uint8_t* ops_end = op + script_size;
    const std::string text(reinterpret_cast<const char*>(ops_end), size - 1 - script_size);
    lexer_options options;
    options.hash_comments = true;
    boost::container::vector<token> tokens;
    // Input that fails to lex ends with no checks.
    try {
        tokens = lex(text, qstring("fuzz.txt"), options);
    } catch (const std::exception&) {
        return 0;
    }
    token_scanner s(tokens);
    run(s, op, ops_end, 0);
    return 0;
}
