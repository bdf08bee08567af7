#include "game/world/save_game_file.h"

#include "game/shell/data_files.h"
#include "util/fs/fresh_file.h"
#include "util/fs/native_path.h"
#include "util/fs/synced_file.h"
#include "util/log.h"
#include "util/save_load.h"

#include <boost/filesystem/operations.hpp>

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace corvane::tessera {
namespace {

namespace bfs = boost::filesystem;

const std::string save_suffix = ".ilseas_quest_savegame";
const std::string backup_suffix = ".bak";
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

std::string user_folder() {
    const std::string& folder = get_user_dir();
    return folder.empty() ? "." : folder;
}

// The names of the entries of a folder, in the order it lists them.
std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    boost::system::error_code error;
    for (bfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

// The save file a folder entry is the save or the backup of, or nothing.
std::optional<listed_save> listed_entry(const std::string& entry) {
    std::string file_name = entry;
    if (ends_with(file_name, backup_suffix))
        file_name.resize(file_name.size() - backup_suffix.size());
    try {
        return listed_save{decode_save_name(file_name), file_name};
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Whether a file name is that of the save or the backup of that file.
bool is_save_or_backup(const std::string& name, const std::string& file_name) {
    return name == file_name || name == backup_path(file_name);
}

std::string folder_of(const std::string& file) {
    const bfs::path folder = bfs::path(file).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Removes the fresh files that killed writers left beside a file just saved: its own and
// its backup's, whatever its name, and those of the saves and backups in its folder. A
// running writer's file stays.
void remove_stale_fresh_files(const std::string& saved) {
    const std::string file_name = bfs::path(saved).filename().string();
    fs::remove_stale_fresh_files(folder_of(saved), [&file_name](const std::string& target) {
        return is_save_or_backup(target, file_name) || listed_entry(target).has_value();
    });
}

// Whether a save may be put at the name: a pipe, a device or a folder there is not the
// player's save, and is left alone.
bool is_regular_or_absent(const std::string& file) {
    boost::system::error_code error;
    const bfs::file_status status = bfs::symlink_status(file, error);
    return status.type() == bfs::file_not_found || status.type() == bfs::regular_file;
}

// The old save becomes the backup only when it is whole: a damaged save never replaces a
// whole backup.
void back_up(const std::string& file) {
    boost::system::error_code missing;
    if (bfs::symlink_status(file, missing).type() == bfs::file_not_found)
        return;
    try {
        fs::write_backup(backup_path(file), framed(read_save_file(file)), step_hook());
    } catch (const bfs::filesystem_error& e) {
        log_error("Error backing up savegame file: %s", e.what());
    } catch (const std::runtime_error& e) {
        log_error("Error backing up savegame file: %s: '%s'", e.what(), file);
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

listed_save save_named(const std::string& name) {
    return listed_save{name, encode_save_name(name)};
}

std::string save_file_path(const std::string& name) {
    return save_file_path(save_named(name));
}

std::string save_file_path(const listed_save& save) {
    return (bfs::path(user_folder()) / save.file_name).string();
}

std::string backup_path(const std::string& file) {
    return file + backup_suffix;
}

std::string real_save_path(const std::string& file) {
    return followed_links(file);
}

bool write_save_file(const std::string& file, const std::string& stream, old_save old) {
    const std::string real = real_save_path(file);
    if (!is_regular_or_absent(real)) {
        log_error("Unable to open savegame file for writing");
        return false;
    }
    fs::fresh_file fresh(real);
    if (!fresh.is_open()) {
        log_error("Unable to open savegame file for writing");
        return false;
    }
    switch (fresh.write(framed(stream), step_hook())) {
    case fs::synced_write_result::done:
        break;
    case fs::synced_write_result::open_failed:
        log_error("Unable to open savegame file for writing");
        return false;
    case fs::synced_write_result::write_failed:
        log_error("Error writing savegame file");
        return false;
    }
    if (old == old_save::becomes_backup)
        back_up(real);
    if (!fs::step_reached(step_hook(), fs::file_step::renaming) || !fresh.replace_target()) {
        log_error("Error writing savegame file");
        return false;
    }
    // Nothing after the rename can fail the save: an unsynced folder only loses durability.
    fs::step_reached(step_hook(), fs::file_step::renamed);
    fs::sync_folder(folder_of(real));
    remove_stale_fresh_files(real);
    return true;
}

void set_save_file_hook(fs::file_step_hook hook) {
    step_hook() = std::move(hook);
}

std::string read_save_file(const std::string& file) {
    const int fd = fs::open_regular_file(file);
    if (fd < 0)
        throw std::runtime_error("Unable to open savegame file for reading");
    std::string bytes;
    const int error = fs::read_open_file(fd, bytes);
    ::close(fd);
    std::istringstream in(bytes);
    std::string stream;
    load(in, stream);
    if (error != 0 || !in || stream.size() + length_bytes != bytes.size())
        throw std::runtime_error("Error reading savegame file");
    return stream;
}

std::vector<listed_save> list_saved_games() {
    std::vector<listed_save> saves;
    for (const std::string& entry : folder_entries(user_folder())) {
        const std::optional<listed_save> save = listed_entry(entry);
        const auto same_file = [&](const listed_save& s) { return s.file_name == save->file_name; };
        if (save && std::none_of(saves.begin(), saves.end(), same_file))
            saves.push_back(*save);
    }
    return saves;
}

void erase_save_files(const listed_save& save) {
    const std::string file = save_file_path(save);
    boost::system::error_code ignored;
    bfs::remove(file, ignored);
    bfs::remove(backup_path(file), ignored);
    fs::remove_stale_fresh_files(user_folder(),
                                 [&save](const std::string& target) { return is_save_or_backup(target, save.file_name); });
}

} // namespace corvane::tessera
