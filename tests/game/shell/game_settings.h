#pragma once

#include "game/shell/data_files.h"
#include "game/shell/settings_file.h"

#include "support/temp_folder.h"

namespace corvane::tessera::test {

// The game's own settings file in these tests lives in a temporary folder for the whole
// test program; point the game's user folder there before its first use.
inline ConfigSection& game_settings(const std::string& section) {
    static const corvane::test::temp_folder folder;
    if (get_user_dir().empty())
        get_user_dir() = folder.folder();
    return get_config_section(section);
}

} // namespace corvane::tessera::test
