#pragma once

#include "game/actors/missile_info.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {

class token_scanner;

// The missile kinds in file order, read once from "missiles.txt" and never changed. Kinds
// are referred to by index, and by name in save games.
class missile_data {
public:
    // Reads "missiles.txt" from the data files; its read failure passes on.
    missile_data();
    // Reads the text of a missile file.
    explicit missile_data(const std::string& text);

    // An unknown name throws std::runtime_error with illegal_missile_name_text(name).
    int index_of(const std::string& name) const;

    std::vector<missile_info> types;
    std::map<std::string, int> names;

private:
    void read(const std::string& text);
    static void read_property(missile_info& info, const std::string& key, token_scanner& line);
    static void read_mirroring(missile_info& info, token_scanner& line);
    static void complete_size(missile_info& info);
};

// The game's table, built on first use.
std::shared_ptr<missile_data> get_missile_data();
int missile_name_to_num(const std::string& name);
// "Illegal missile name: '<name>'".
std::string illegal_missile_name_text(const std::string& name);

} // namespace corvane::tessera
