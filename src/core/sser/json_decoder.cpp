#include "core/sser/json_decoder.h"

#include "core/lexer.h"
#include "util/exception.h"

#include <cstdio>

namespace corvane::sser {

namespace {

const qstring& file_name() {
    static const qstring name("<string>");
    return name;
}

// The token texts the decoder looks for, interned once.
struct json_words {
    qstring open_object{"{"};
    qstring close_object{"}"};
    qstring open_array{"["};
    qstring close_array{"]"};
    qstring comma{","};
    qstring colon{":"};
    qstring minus{"-"};
    qstring plus{"+"};
    qstring null{"null"};
    qstring true_word{"true"};
    qstring false_word{"false"};
};

const json_words& words() {
    static const json_words w;
    return w;
}

boost::container::vector<token> lex_json(const std::string& text) {
    lexer_options options;
    options.hash_comments = true;
    options.join_surrogate_pairs = true;
    try {
        return lex(text, file_name(), options);
    } catch (const invalid_escaped_code_point& e) {
        char message[64];
        std::snprintf(message, sizeof message, "Invalid escaped code point 0x%x", e.code_point());
        BOOST_THROW_EXCEPTION(parse_error(file_name(), e.line, e.column, message));
    }
}

// A scanner over the tokens whose errors at the end name the text even when it made no
// token: a sentinel past the range then holds the file name.
token_scanner scan(boost::container::vector<token>& tokens) {
    if (!tokens.empty())
        return token_scanner(tokens);
    tokens.emplace_back(file_name(), 0, 0, token::eof, qstring());
    return token_scanner(tokens.cbegin(), tokens.cbegin(), true);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a word of at most 18 decimal digits, which always fits: the common case,
// read without the scanner's general number forms.
bool plain_decimal(const token& t, long& value) {
    const std::string& text = t.text.str();
    if (t.type != token::word || text.empty() || text.size() > 18)
        return false;
    long v = 0;
    for (const char c : text) {
        if (!is_digit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

} // namespace

json_decoder::json_decoder(const std::string& text) : tokens(lex_json(text)), scanner(scan(tokens)) {}

void json_decoder::fail(const std::string& message) const {
    scanner.fail(message);
}

bool json_decoder::symbol_next(const qstring& text) const {
    return !scanner.at_end() && scanner->type == token::symbol && scanner->text == text;
}

void json_decoder::skip_separator() {
    if (symbol_next(words().comma) || symbol_next(words().colon))
        ++scanner;
}

element_type json_decoder::get_element_type() const {
    if (scanner.at_end())
        return element_type::end;
    const json_words& w = words();
    const token& t = *scanner;
    bool maybe_integer = false;
    if (t.type == token::symbol) {
        if (t.text == w.open_array)
            return element_type::array;
        if (t.text == w.open_object)
            return element_type::object;
        if (t.text == w.close_array || t.text == w.close_object)
            return element_type::end;
        maybe_integer = t.text == w.minus || t.text == w.plus;
    } else if (t.type == token::word) {
        if (t.text == w.null)
            return element_type::null;
        if (t.text == w.true_word || t.text == w.false_word)
            return element_type::boolean;
        maybe_integer = is_digit(t.text[0]);
    } else if (t.type == token::string) {
        return element_type::string;
    }
    long v = 0;
    int length = 0;
    if (maybe_integer && (plain_int_next(v, length) || scanner.token_is_int()))
        return element_type::integer;
    json_decoder::fail("Invalid json element");
}

bool json_decoder::plain_int_next(long& value, int& length) const {
    if (scanner.at_end())
        return false;
    const token* t = &*scanner;
    const bool negative = t->type == token::symbol && t->text == words().minus;
    if (negative && ++t == tokens.data() + tokens.size())
        return false;
    if (!plain_decimal(*t, value))
        return false;
    if (negative)
        value = -value;
    length = negative ? 2 : 1;
    return true;
}

long json_decoder::read_int() {
    long v = 0;
    int length = 0;
    if (plain_int_next(v, length)) {
        while (length-- > 0)
            ++scanner;
    } else {
        v = scanner.accept_int();
    }
    skip_separator();
    return v;
}

unsigned long json_decoder::read_uint() {
    const unsigned long v = scanner.accept_uint();
    skip_separator();
    return v;
}

qstring json_decoder::read_qstring() {
    const qstring text = scanner.accept_string();
    skip_separator();
    return text;
}

bool json_decoder::read_bool() {
    const bool b = !scanner.at_end() && scanner->type == token::word && scanner->text == words().true_word;
    if (b)
        ++scanner;
    else
        scanner.accept_keyword("false");
    skip_separator();
    return b;
}

void json_decoder::accept_bracket(const qstring& bracket) {
    if (symbol_next(bracket))
        ++scanner;
    else
        scanner.accept_symbol(bracket.str());
    skip_separator();
}

void json_decoder::begin_object() {
    if (symbol_next(words().open_object))
        enter_level();
    accept_bracket(words().open_object);
}

void json_decoder::end_object() {
    accept_bracket(words().close_object);
    leave_level();
}

void json_decoder::begin_array() {
    if (symbol_next(words().open_array))
        enter_level();
    accept_bracket(words().open_array);
}

void json_decoder::end_array() {
    accept_bracket(words().close_array);
    leave_level();
}

void json_decoder::skip_element() {
    switch (get_element_type()) {
    case element_type::null:
        scanner.accept_keyword("null");
        skip_separator();
        return;
    case element_type::boolean:
        read_bool();
        return;
    case element_type::integer:
        read_int();
        return;
    case element_type::string:
        read_qstring();
        return;
    case element_type::array:
    case element_type::object: {
        const bool is_object = get_element_type() == element_type::object;
        is_object ? begin_object() : begin_array();
        while (get_element_type() != element_type::end)
            skip_element();
        is_object ? end_object() : end_array();
        return;
    }
    case element_type::end:
        break;
    }
    fail("No element to skip.");
}

} // namespace corvane::sser
