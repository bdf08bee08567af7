#pragma once

#include "game/shell/data_files.h"
#include "game/world/game_area.h"

#include <set>
#include <string>
#include <vector>

namespace corvane::test {

// The names of the ".txt" files directly in a folder of the game's data files ("areas/",
// "cutscenes/"), without the folder and the ending, as the game asks for them.
inline std::vector<std::string> text_file_names(const std::string& folder) {
    static const std::string ending = ".txt";
    std::vector<std::string> names;
    for (const std::string& file : tessera::data_files.list_files(folder))
        if (file.size() > folder.size() + ending.size() && file.ends_with(ending))
            names.push_back(file.substr(folder.size(), file.size() - folder.size() - ending.size()));
    return names;
}

// Every room of every area in the pack, by its full name.
inline std::set<std::string> room_names() {
    std::set<std::string> rooms;
    for (const std::string& area : text_file_names("areas/"))
        for (const auto& room : tessera::get_area(area)->rooms)
            rooms.insert(area + "/" + room.first);
    return rooms;
}

} // namespace corvane::test
