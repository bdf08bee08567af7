/*
 * Parses the entry layout of data files on top of the script lexer and token scanner. read walks
 * the entries and read_properties walks the lines of a block; each catches parse_error per entry
 * or per line, so the loop resumes after the faulty spot.
 */
#include "game/actors/data_file_reader.h"

#include "game/script/lexer.h"
#include "game/script/parse_error.h"
#include "util/log.h"

#include <boost/container/vector.hpp>

#include <utility>

namespace corvane::tessera {

data_file_reader::data_file_reader(std::string keyword, std::string duplicate_message,
                                   std::function<bool(const std::string&)> is_known)
    : keyword_(std::move(keyword)), duplicate_message_(std::move(duplicate_message)),
      is_known_(std::move(is_known)) {}

void data_file_reader::read(const std::string& text, const std::string& file, const entry_reader& read_entry) const {
    boost::container::vector<token> tokens;
    lex(text, tokens, file);
    token_scanner tokens_left(tokens);
    while (!tokens_left.at_end()) {
        try {
            // The header must be the keyword, then the name, then ":", then a block.
            tokens_left.accept_keyword(keyword_);
            const std::string name = tokens_left.accept_name();
            // Raised before the block is read, so the entry read first is the one kept.
            if (is_known_(name))
                tokens_left.raise(duplicate_message_);
            tokens_left.accept_symbol(":");
            // read_entry reads from its own scanner, built from the block's tokens.
            token_scanner block(tokens_left.accept_block());
            read_entry(name, block);
        } catch (const parse_error& e) {
            log(log_level::error, e.what());
            // After the rest of the line is skipped, the loop tries to read a new entry header
            // there.
            tokens_left.skip_rest_of_line();
        }
    }
}

void data_file_reader::read_properties(token_scanner& block, const property_reader& read_property) {
    while (!block.at_end()) {
        try {
            // Only the key is read here; read_property must read the rest of the line.
            const std::string key = block.accept_name();
            read_property(key, block);
        } catch (const parse_error& e) {
            log(log_level::error, e.what());
            block.skip_rest_of_line();
        }
    }
}

} // namespace corvane::tessera
