#include "game/shell/data_files.h"

#include <filesystem>
#include <system_error>

namespace corvane::tessera {

std::string path_prefix;
fs::compound_archive data_files;

void open_data_files(const std::string& folder) {
    for (const char* name : {"res/res00p", "res/res00"}) {
        // Usually there is no patch: only an archive that is there and will not open is logged.
        const std::string file = folder + name;
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored))
            data_files.add_res_archive(file);
    }
}

const std::string& get_version_string() {
    static std::string version;
    if (version.empty()) {
        // Read as raw bytes: a carriage return before the final line feed belongs to the text.
        data_files.read("version.txt", version);
        if (!version.empty() && version.back() == '\n')
            version.pop_back();
    }
    return version;
}

std::string& get_user_dir() {
    static std::string folder;
    return folder;
}

} // namespace corvane::tessera
