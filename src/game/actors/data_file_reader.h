#pragma once

#include "game/script/token_scanner.h"

#include <functional>
#include <string>

namespace corvane::tessera {

// The common shape of the actors' data files: entries "<keyword> <name> : <block>", each
// block a property per line. A fault is logged at err with the parse error's text and
// reading goes on with the next line or entry, so one broken entry never stops the game.
class data_file_reader {
public:
    using entry_reader = std::function<void(const std::string& name, token_scanner& block)>;
    using property_reader = std::function<void(const std::string& key, token_scanner& line)>;

    // is_known tells a name already read; such an entry raises duplicate_message before its
    // block is read. Nothing of an entry whose header fails is kept.
    data_file_reader(std::string keyword, std::string duplicate_message,
                     std::function<bool(const std::string&)> is_known);

    // Lexes the text under the file name and hands each entry's block to read_entry.
    void read(const std::string& text, const std::string& file, const entry_reader& read_entry) const;

    // Reads a block's lines: read_property gets the key word and reads the rest of the line
    // with its line end. A parse error skips the rest of its line.
    static void read_properties(token_scanner& block, const property_reader& read_property);

private:
    std::string keyword_;
    std::string duplicate_message_;
    std::function<bool(const std::string&)> is_known_;
};

} // namespace corvane::tessera
