/*
 * Reads the text form on top of the general lexer. The document is lexed once with hash comments
 * enabled, and the header is checked while the decoder is being built. Each read accepts one token
 * form and then skips one optional separator. The is_ queries only inspect the current token
 * without consuming it, which lets the caller choose the matching read. peek_field_name looks
 * ahead on a copy of the scanner. Every error goes through the scanner's fail.
 */
#include "core/serialization/text_decoder.h"

#include "core/lexer.h"
#include "util/exception.h"

#include <utf8.h>

namespace corvane::serialization_detail {

namespace {

// The name passed to the lexer and to parse errors, since the document comes from no file.
const char* const document_name = "<string>";

boost::container::vector<token> lex_document(const std::string& document) {
    lexer_options options;
    options.hash_comments = true;
    try {
        return lex(document, qstring(document_name), options);
    } catch (const utf8::exception& e) {
        // An escape naming no valid code point is bad data like any other.
        BOOST_THROW_EXCEPTION(parse_error(document_name, 0, 0, e.what()));
    }
}

} // namespace

// tokens is declared before scanner, so it is filled before the scanner that walks it is built.
// The header is then read before any value.
text_decoder::text_decoder(const std::string& document, const qstring& serialization_id)
    : tokens(lex_document(document)), scanner(tokens) {
    read_header(serialization_id);
}

// Only one separator is skipped, so in ",," or ",:" the second one stays in place for the next
// read.
void text_decoder::skip_separator() {
    if (scanner.token_is_symbol(","))
        ++scanner;
    else if (scanner.token_is_symbol(":"))
        ++scanner;
}

bool text_decoder::current_is(token::token_type type) const {
    // at_end is tested first, so the end of the tokens answers false without touching the current
    // token.
    return !scanner.at_end() && scanner->type == type;
}

void text_decoder::expect_field_name(const qstring& name) {
    // The name is consumed even when it does not match. For example, expecting "width" and finding
    // ":height" fails with "unexpected field name: width".
    if (read_field_name() != name)
        fail("unexpected field name: " + name.str());
}

qstring text_decoder::read_field_name() {
    // No separator is skipped after the name, because the encoder writes ":name value" with the
    // value directly after it.
    scanner.accept_symbol(":");
    return scanner.accept_name();
}

qstring text_decoder::peek_field_name() {
    // Working on a copy and restoring it means nothing is consumed. A token that is not a field
    // name makes the parse error turn into an empty name.
    const token_scanner saved = scanner;
    qstring name;
    try {
        name = read_field_name();
    } catch (const parse_error&) {
        name = qstring();
    }
    scanner = saved;
    return name;
}

qstring text_decoder::read_string() {
    // Only single-quoted strings are string values; static object names use a different string
    // token, as is_static_object and is_string show.
    const qstring value = scanner.accept_single_quote_string();
    skip_separator();
    return value;
}

bool text_decoder::read_bool() {
    bool value = true;
    // Anything other than true reaches accept_keyword("false"), which rejects it.
    if (scanner.token_is_keyword("true")) {
        ++scanner;
    } else {
        scanner.accept_keyword("false");
        value = false;
    }
    skip_separator();
    return value;
}

std::int64_t text_decoder::read_int() {
    const std::int64_t value = scanner.accept_int();
    skip_separator();
    return value;
}

std::uint64_t text_decoder::read_uint() {
    const std::uint64_t value = scanner.accept_uint();
    skip_separator();
    return value;
}

double text_decoder::read_double() {
    const double value = scanner.accept_double();
    skip_separator();
    return value;
}

void text_decoder::fail(const std::string& message) const {
    scanner.fail(message);
}

void text_decoder::read_null() {
    scanner.accept_keyword("null");
    skip_separator();
}

qstring text_decoder::read_static_object() {
    const qstring name = scanner.accept_string();
    skip_separator();
    return name;
}

std::int64_t text_decoder::read_object_reference() {
    // A reference reads as "*N". The number is returned without being checked against the objects
    // read so far.
    scanner.accept_symbol("*");
    const std::int64_t number = scanner.accept_int();
    skip_separator();
    return number;
}

qstring text_decoder::begin_inline_object(int expected_number) {
    // An inline object opens as "&N "class"(". The number must equal the caller's expected one, so
    // expecting 3 and reading "&4" fails. No separator is skipped after "(", because fields follow
    // directly.
    scanner.accept_symbol("&");
    if (scanner.accept_int() != expected_number)
        fail("Invalid object number");
    const qstring class_id = scanner.accept_string();
    scanner.accept_symbol("(");
    return class_id;
}

void text_decoder::end_inline_object() {
    scanner.accept_symbol(")");
    skip_separator();
}

void text_decoder::begin_array() {
    // No separator is skipped after "[", matching the encoder, which writes only a line break
    // after it.
    scanner.accept_symbol("[");
}

void text_decoder::end_array() {
    scanner.accept_symbol("]");
    skip_separator();
}

bool text_decoder::is_null() const {
    return scanner.token_is_keyword("null");
}

// Asks the current token even at the end, where the scanner reports the access itself.
bool text_decoder::is_static_object() const {
    return scanner->type == token::string;
}

bool text_decoder::is_object_reference() const {
    return scanner.token_is_symbol("*");
}

bool text_decoder::is_inline_object() const {
    return scanner.token_is_symbol("&");
}

bool text_decoder::is_array() const {
    return scanner.token_is_symbol("[");
}

bool text_decoder::is_field_name() const {
    return scanner.token_is_symbol(":");
}

bool text_decoder::is_string() const {
    return current_is(token::single_quote_string);
}

bool text_decoder::is_int() const {
    return scanner.token_is_int();
}

bool text_decoder::is_bool() const {
    return scanner.token_is_keyword("true") || scanner.token_is_keyword("false");
}

bool text_decoder::is_double() const {
    return scanner.token_is_double();
}

bool text_decoder::is_end() const {
    // A closing ")" or "]" is reported but not consumed, so the caller then calls
    // end_inline_object or end_array, which accepts it.
    return scanner.at_end() || scanner.token_is_symbol(")") || scanner.token_is_symbol("]");
}

} // namespace corvane::serialization_detail
