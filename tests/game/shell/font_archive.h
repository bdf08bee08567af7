#pragma once

#include "game/shell/data_files.h"

#include "support/temp_folder.h"

#include <map>
#include <stdexcept>
#include <string>

namespace corvane::test {

// A resource archive of font files, packed by the archive tool and added to data_files.
class font_archive {
public:
    explicit font_archive(const std::map<std::string, std::string>& files) {
        for (const auto& [name, data] : files)
            folder.put("in/fonts/" + name, data);
        const std::string command = std::string(CORVANE_TOOLS_DIR) + "/res_pack " + folder.quoted("in") + " " +
                                    folder.quoted("fonts.res");
        if (!run(command) || !tessera::data_files.add_res_archive(file()))
            throw std::runtime_error("cannot pack " + file());
    }

    std::string file() const { return folder.at("fonts.res"); }

private:
    corvane::test::temp_folder folder;
};

} // namespace corvane::test
