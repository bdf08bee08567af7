#pragma once

#include "game/shell/data_files.h"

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

} // namespace corvane::test
