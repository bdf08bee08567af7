#pragma once

#include "game/actors/item_info.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {

class Compiler;
class token_scanner;

// Every item, numbered by its place in "items.txt", read once and kept.
class item_data {
public:
    // Reads "items.txt" from the data files; its read failure passes on.
    item_data();
    // Reads the text of an item file, compiling scripts with the compiler given.
    item_data(const std::string& text, const Compiler& compiler);

    // An unknown name throws std::runtime_error with illegal_item_name_text(name).
    int index_of(const std::string& name) const;
    // The item of a number; another number throws std::out_of_range.
    const item_info& at(int item) const { return items.at(std::size_t(item)); }

    std::vector<item_info> items;
    std::map<std::string, int> names;

private:
    void read(const std::string& text, const Compiler& compiler);
    static void read_property(item_info& item, const std::string& key, token_scanner& line, const Compiler& compiler);
    static void read_event(item_info& item, token_scanner& line, const Compiler& compiler);
};

// The game's table, built on first use.
std::shared_ptr<item_data> get_item_data();
const item_info& get_item_info(int item);
TileSequenceId get_item_seq(const std::string& name);
// "Illegal item name: '<name>'".
std::string illegal_item_name_text(const std::string& name);

} // namespace corvane::tessera
