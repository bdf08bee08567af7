#include "game/world/save_game_file.h"

#include "game/shell/data_files.h"
#include "util/fs/synced_file.h"
#include "util/log.h"
#include "util/save_load.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace corvane::tessera {
namespace {

namespace bfs = boost::filesystem;

const std::string save_suffix = ".ilseas_quest_savegame";
const std::string backup_suffix = ".bak";
const std::string fresh_suffix = ".new";
constexpr std::size_t length_bytes = 4;

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

[[noreturn]] void illegal_file_name() {
    throw std::runtime_error("Illegal savegame file name");
}

std::string framed(const std::string& stream) {
    std::ostringstream out;
    save(out, stream);
    return out.str();
}

fs::file_step_hook& step_hook() {
    static fs::file_step_hook hook;
    return hook;
}

// Moves the fresh file over the save in one step, so the save is never absent.
bool rename_over(const std::string& fresh, const std::string& file) {
    if (!fs::step_reached(step_hook(), fs::file_step::renaming))
        return false;
    boost::system::error_code error;
    bfs::rename(fresh, file, error);
    return !error;
}

std::string user_folder() {
    const std::string& folder = get_user_dir();
    return folder.empty() ? "." : folder;
}

// The names of the entries of the game's user folder, in the order it lists them.
std::vector<std::string> user_folder_entries() {
    std::vector<std::string> names;
    boost::system::error_code error;
    for (bfs::directory_iterator it(user_folder(), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

// The save name of a folder entry, or empty when the entry is no save game.
std::string listed_name(std::string file_name) {
    if (ends_with(file_name, backup_suffix))
        file_name.resize(file_name.size() - backup_suffix.size());
    try {
        return decode_save_name(file_name);
    } catch (const std::runtime_error&) {
        return std::string();
    }
}

} // namespace

bool is_save_name_char(char c) {
    return is_ascii_alnum(c) || c == ' ' || c == '\'' || c == '-' || c == '.';
}

bool is_valid_save_name(const std::string& name) {
    return !name.empty() && name.size() <= max_save_name_length && is_ascii_alnum(name.front()) &&
           std::all_of(name.begin(), name.end(), is_save_name_char);
}

std::string encode_save_name(const std::string& name) {
    std::string out;
    for (const char c : name) {
        switch (c) {
        case ' ': out += '_'; break;
        case '\'': out += "-0"; break;
        case '-': out += "--"; break;
        case '/': out += "-1"; break;
        default: out += c; break;
        }
    }
    return out + save_suffix;
}

std::string decode_save_name(const std::string& file_name) {
    if (file_name.size() <= save_suffix.size() || !ends_with(file_name, save_suffix))
        illegal_file_name();
    const std::string coded = file_name.substr(0, file_name.size() - save_suffix.size());
    std::string name;
    for (std::size_t i = 0; i < coded.size(); ++i) {
        const char c = coded[i];
        if (c == '_') {
            name += ' ';
        } else if (c != '-' || i + 1 == coded.size()) {
            name += c;
        } else {
            const char next = coded[++i];
            if (next == '0')
                name += '\'';
            else if (next == '1')
                name += '/';
            else if (next == '-')
                name += '-';
            else
                name += std::string("-") + next;
        }
    }
    if (!is_valid_save_name(name))
        illegal_file_name();
    return name;
}

std::string save_file_path(const std::string& name) {
    return (bfs::path(user_folder()) / encode_save_name(name)).string();
}

std::string backup_path(const std::string& file) {
    return file + backup_suffix;
}

std::string fresh_path(const std::string& file, long process_id) {
    return file + fresh_suffix + "." + std::to_string(process_id);
}

std::string fresh_path(const std::string& file) {
    return fresh_path(file, ::getpid());
}

bool write_save_file(const std::string& file, const std::string& stream) {
    const std::string fresh = fresh_path(file);
    switch (fs::write_synced_file(fresh, framed(stream), step_hook())) {
    case fs::synced_write_result::done:
        break;
    case fs::synced_write_result::open_failed:
        log_error("Unable to open savegame file for writing");
        return false;
    case fs::synced_write_result::write_failed:
        log_error("Error writing savegame file");
        return false;
    }
    boost::system::error_code missing;
    if (bfs::exists(file, missing)) {
        try {
            fs::back_up_file(file, backup_path(file), step_hook());
        } catch (const bfs::filesystem_error& e) {
            log_error("Error backing up savegame file: %s", e.what());
        }
    }
    if (!rename_over(fresh, file)) {
        log_error("Error writing savegame file");
        bfs::remove(fresh, missing);
        return false;
    }
    // Nothing after the rename can fail the save: an unsynced folder only loses durability.
    fs::step_reached(step_hook(), fs::file_step::renamed);
    fs::sync_folder(bfs::path(file).parent_path().string());
    return true;
}

void set_save_file_hook(fs::file_step_hook hook) {
    step_hook() = std::move(hook);
}

std::string read_save_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("Unable to open savegame file for reading");
    const std::streamoff file_size = in.tellg();
    in.seekg(0);
    std::string stream;
    load(in, stream);
    if (!in || static_cast<std::streamoff>(stream.size() + length_bytes) != file_size)
        throw std::runtime_error("Error reading savegame file");
    return stream;
}

std::vector<std::string> list_saved_games() {
    std::vector<std::string> names;
    for (const std::string& entry : user_folder_entries()) {
        const std::string name = listed_name(entry);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

void erase_save_files(const std::string& name) {
    const std::string file = save_file_path(name);
    boost::system::error_code ignored;
    bfs::remove(file, ignored);
    bfs::remove(backup_path(file), ignored);
    // Fresh files of saves killed before their rename, by this game or another.
    const std::string fresh_prefix = encode_save_name(name) + fresh_suffix;
    for (const std::string& entry : user_folder_entries())
        if (entry.starts_with(fresh_prefix))
            bfs::remove(bfs::path(user_folder()) / entry, ignored);
}

} // namespace corvane::tessera
