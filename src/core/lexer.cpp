#include "core/lexer.h"

#include "core/recent_qstrings.h"
#include "util/fs/path.h"

namespace corvane {

boost::container::vector<token> lex(const std::string& text, const qstring& file_name,
                                    const lexer_options& options) {
    token_reader reader(text, file_name, options);
    recent_qstrings texts;
    boost::container::vector<token> tokens;
    // Room for a typical density of tokens at once: regrowing a large vector touches fresh
    // memory again and again, and untouched reserved pages cost nothing.
    tokens.reserve(text.size() / 8);
    lexeme next;
    while (reader.next(next))
        tokens.emplace_back(file_name, next.line, next.column, next.type, texts.get(next.text));
    return tokens;
}

boost::container::vector<token> lex(const fs::path& path, const lexer_options& options) {
    return lex(path.read_text(), qstring(path.str()), options);
}

} // namespace corvane
