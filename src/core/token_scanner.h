#pragma once

#include "core/token.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// A cursor over lexed tokens. Accepts consume the expected token or throw parse_error
// at the offending position. Logical lines are rebuilt from columns alone: a line is
// its first token and every following token that starts in a deeper column.
// The scanner points into the caller's token vector, which must outlive it.
class token_scanner {
public:
    using const_iterator = boost::container::vec_iterator<token*, true>;

    explicit token_scanner(const boost::container::vector<token>& tokens);
    token_scanner(const_iterator first, const_iterator last, bool end_inside);

    // With end_inside, errors at the end point at the token just past the range,
    // which must exist; otherwise at the range's last token.
    void set_file_pos(bool end_inside);

    bool at_end() const;
    bool operator!() const { return at_end(); }
    const token& operator*() const;
    const token* operator->() const;
    token_scanner& operator++();
    token accept_token();

    // Steps back over one consumed token and rethrows; only inside a catch handler.
    [[noreturn]] void revert();
    [[noreturn]] void fail(const std::string& message) const;

    qstring accept_name();
    qstring accept_resource_name();
    qstring accept_string();
    qstring accept_single_quote_string();

    bool token_is_symbol(const std::string& text) const;
    bool token_is_keyword(const std::string& text) const;
    void accept_symbol(const std::string& text);
    void accept_keyword(const std::string& text);

    std::uint64_t accept_uint();
    std::int64_t accept_int();
    double accept_double();
    bool token_is_int() const;
    bool token_is_double() const;

    void begin_line();
    void end_line();
    void accept_end();
    token_scanner accept_line();
    token_scanner accept_block();

private:
    token_scanner(const token* first, const token* last, bool end_inside);

    bool past_line_end() const;
    bool available() const { return cur != end && !past_line_end(); }
    bool available_of(token::token_type type) const { return available() && cur->type == type; }
    bool available_sign(std::string_view sign) const;
    qstring accept_typed(token::token_type type, const char* message);
    std::uint64_t parse_uint_text(const std::string& text) const;
    token_scanner cut(bool siblings);

    boost::container::vector<int> line_columns;
    bool at_line_start = true;
    const token* cur;
    const token* end;
    qstring eof_file;
    std::int32_t eof_line = 0;
    std::int32_t eof_column = 0;
};

} // namespace corvane
