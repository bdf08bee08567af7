#include "game/world/save_game_file.h"

#include "game/shell/data_files.h"
#include "util/fs/file_descriptor.h"
#include "util/fs/fresh_file.h"
#include "util/fs/native_path.h"
#include "util/fs/synced_file.h"
#include "util/log.h"
#include "util/save_load.h"
#include "util/stream_bytes.h"

#include <boost/filesystem/operations.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace corvane::tessera {
namespace {

namespace bfs = boost::filesystem;

const std::string save_suffix = ".ilseas_quest_savegame";
const std::string backup_suffix = ".bak";
const std::string unloadable_suffix = ".unloadable";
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

// The bytes of a save file: the stream framed by its length. Raises when they could not
// be put together whole.
std::string framed(const std::string& stream) {
    std::ostringstream out;
    save(out, stream);
    return stream_bytes(std::move(out));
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

// Whether the folder is the game's user folder.
bool is_user_folder(const std::string& folder) {
    boost::system::error_code error;
    return bfs::equivalent(folder, user_folder(), error);
}

// Removes the fresh files that killed writers left beside a file just saved: those of this
// version's form of its own and its backup's, whatever its name, and of the saves and
// backups in its folder. The forms earlier versions left are taken only for the saves of
// the game's user folder: in a folder of the player's, such names may be the player's own.
// A running writer's file stays.
void remove_stale_fresh_files(const std::string& saved) {
    const std::string file_name = bfs::path(saved).filename().string();
    const std::string folder = folder_of(saved);
    const bool own_folder = is_user_folder(folder);
    fs::remove_stale_fresh_files(folder, [&](const std::string& target, fs::fresh_form form) {
        const bool is_save = listed_entry(target).has_value();
        if (form == fs::fresh_form::older)
            return own_folder && is_save;
        return is_save || is_save_or_backup(target, file_name);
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
// whole backup. A backup that fails, whatever the cause, leaves the old one and the save
// goes on.
void back_up(const std::string& file) {
    boost::system::error_code missing;
    if (bfs::symlink_status(file, missing).type() == bfs::file_not_found)
        return;
    try {
        fs::write_backup(backup_path(file), framed(read_save_file(file)), step_hook());
    } catch (const bfs::filesystem_error& e) {
        try_log_error("Error backing up savegame file: %s", e.what());
    } catch (const std::runtime_error& e) {
        try_log_error("Error backing up savegame file: %s: '%s'", e.what(), file);
    } catch (const std::exception& e) {
        try_log_error("Error backing up savegame file: %s", e.what());
    }
}

// Keeps the save that could not be loaded under its kept name, replacing an older one
// there, before a new save replaces it. A second name for the file (a hard link) leaves it
// in place until then; where the file system has no such names it is moved, and moved back
// by restore_unloadable should the new save fail.
enum class kept { nothing_there, linked, moved, failed };

kept keep_unloadable(const std::string& file) {
    boost::system::error_code missing;
    if (bfs::symlink_status(file, missing).type() == bfs::file_not_found)
        return kept::nothing_there;
    const std::string keeper = unloadable_path(file);
    ::unlink(keeper.c_str());
    kept result = kept::linked;
    if (::link(file.c_str(), keeper.c_str()) != 0) {
        result = kept::moved;
        if (::rename(file.c_str(), keeper.c_str()) != 0) {
            const int error = errno;
            log_error("Error keeping the savegame file that could not be loaded: '%s': %s", file,
                      std::generic_category().message(error));
            return kept::failed;
        }
    }
    // The save is kept; a line that cannot be logged must not fail it.
    try_log_error("The savegame file that could not be loaded was kept as '%s'", keeper);
    return result;
}

void restore_unloadable(const std::string& file, kept how) {
    if (how == kept::moved)
        ::rename(unloadable_path(file).c_str(), file.c_str());
}

[[noreturn]] void reading_failed() {
    throw std::runtime_error("Error reading savegame file");
}

// The stream's length as the first bytes of a save frame it.
std::uint32_t framed_length(const std::string& field) {
    std::istringstream in(field);
    std::uint32_t length = 0;
    load(in, length);
    return length;
}

// Puts the new save in place at the file it really is; false, logged, when it could not.
// A failed allocation raises, and leaves the old save in place as any other failure does.
bool replace_save(const std::string& real, const std::string& stream, old_save old) {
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
    kept unloadable = kept::nothing_there;
    if (old == old_save::becomes_backup)
        back_up(real);
    else if ((unloadable = keep_unloadable(real)) == kept::failed)
        return false;
    if (!fs::step_reached(step_hook(), fs::file_step::renaming) || !fresh.replace_target()) {
        restore_unloadable(real, unloadable);
        log_error("Error writing savegame file");
        return false;
    }
    return true;
}

// Once the new save is in place it stays the save, whatever fails here: an unsynced folder
// only loses durability, and a fresh file left over goes with a later save.
void finish_save(const std::string& real) noexcept {
    try {
        fs::step_reached(step_hook(), fs::file_step::renamed);
        fs::sync_folder(folder_of(real));
        remove_stale_fresh_files(real);
    } catch (...) {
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

std::string unloadable_path(const std::string& file) {
    return file + unloadable_suffix;
}

std::string real_save_path(const std::string& file) {
    return followed_links(file);
}

bool write_save_file(const std::string& file, const std::string& stream, old_save old) {
    std::string real;
    try {
        real = real_save_path(file);
        if (!replace_save(real, stream, old))
            return false;
    } catch (const std::exception& e) {
        try_log_error("Error writing savegame file: %s", e.what());
        return false;
    } catch (...) {
        try_log_error("Error writing savegame file");
        return false;
    }
    finish_save(real);
    return true;
}

void set_save_file_hook(fs::file_step_hook hook) {
    step_hook() = std::move(hook);
}

std::string read_save_file(const std::string& file) {
    const fs::file_descriptor fd(fs::open_regular_file(file));
    if (!fd.is_open())
        throw std::runtime_error("Unable to open savegame file for reading");
    // The size is checked against the length before the body is read, so a file of any
    // size at a save's name costs no more memory than its length says.
    struct stat info {};
    std::string field;
    if (::fstat(fd.get(), &info) != 0 || fs::read_exactly(fd.get(), field, length_bytes) != 0)
        reading_failed();
    const std::uint32_t length = framed_length(field);
    if (std::uint64_t(info.st_size) != std::uint64_t(length) + length_bytes)
        reading_failed();
    std::string stream;
    if (fs::read_exactly(fd.get(), stream, length) != 0)
        reading_failed();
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
    bfs::remove(unloadable_path(file), ignored);
    fs::remove_stale_fresh_files(user_folder(), [&save](const std::string& target, fs::fresh_form) {
        return is_save_or_backup(target, save.file_name);
    });
}

} // namespace corvane::tessera
