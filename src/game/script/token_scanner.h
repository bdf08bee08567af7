#pragma once

#include "game/script/token.h"

#include <boost/container/vector.hpp>

#include <string>
#include <utility>

namespace corvane::tessera {

using token_iterator = const token*;
using token_range = std::pair<token_iterator, token_iterator>;

// A cursor over lexed tokens. Acceptors consume the expected token or throw parse_error
// naming the token where the input went wrong. The end is always a real token (the EOF of
// a whole vector, or the token after a block), so reading at the end reads something.
// The token vector must outlive the scanner.
class token_scanner {
public:
    explicit token_scanner(const boost::container::vector<token>& tokens);
    token_scanner(token_iterator first, token_iterator last) : current_(first), end_(last) {}
    explicit token_scanner(const token_range& range) : token_scanner(range.first, range.second) {}

    bool at_end() const { return current_ == end_; }
    // At the end these log a warning and give the end token.
    const token& operator*() const;
    const token* operator->() const { return &**this; }
    token_scanner& operator++() {
        ++current_;
        return *this;
    }
    // The current token's kind, without the end warning.
    bool token_is(token::token_type type) const { return !at_end() && current_->type == type; }

    bool token_is_symbol(const std::string& s) const;
    bool token_is_keyword(const std::string& s) const;

    std::string accept_name();
    std::string accept_string();
    void accept_symbol(const std::string& s);
    void accept_keyword(const std::string& s);
    void accept_newline();
    void accept_indent();
    void accept_dedent();
    // Any number of leading "-" symbols, then a decimal or "0x" hexadecimal word.
    int accept_int();
    // An indented block after a NEWLINE, without its INDENT and DEDENT; else the rest of
    // the line with its NEWLINE.
    token_range accept_block();

    [[noreturn]] void raise(const std::string& message) const;
    // Error recovery: past the current line and any block it opens or stood at the start of.
    void skip_rest_of_line();

private:
    void accept_type(token::token_type type, const char* message);
    // Steps past the DEDENT that closes the blocks of the INDENTs just passed.
    void skip_block(int depth);

    token_iterator current_;
    token_iterator end_;
};

// Reads a hexadecimal number the way a stream does, after a "0x" prefix has been taken off.
bool read_hex_literal(const std::string& digits, int& result);

} // namespace corvane::tessera
