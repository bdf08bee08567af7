#include "game/shell/settings_file.h"

#include "game/shell/data_files.h"
#include "util/fs/fresh_file.h"
#include "util/fs/native_path.h"
#include "util/fs/synced_file.h"
#include "util/log.h"
#include "util/stream_bytes.h"
#include "util/string_codecs.h"

#include <boost/lexical_cast.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <sstream>
#include <system_error>
#include <utility>

namespace corvane::tessera {

namespace {

bool is_section_line(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Makes the file, empty, only when there is none: a file that appears meanwhile is kept
// whole. Whether it worked shows when the file is read again.
void create_empty(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

// Whether the file's owner has taken away its write right, or this user may not write it.
bool is_read_only(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 &&
           ((info.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0);
}

std::string settings_path() {
    const std::string& folder = get_user_dir();
    if (folder.empty())
        return "config";
    return (std::filesystem::path(folder) / "config").native();
}

// Once the new file is in place it stays, whatever fails here: an unsynced folder only
// loses durability, and a fresh file left over goes with a later write.
void finish_write(const std::filesystem::path& real, bool own_folder) noexcept {
    try {
        const std::string folder = real.parent_path().native();
        fs::sync_folder(folder);
        // Beside a link's target, in a folder of the player's, only names of this version's
        // form are surely the game's; the older forms are its own only in its own folder,
        // where a settings file that is no link lies.
        fs::remove_stale_fresh_files(folder, [&](const std::string& target, fs::fresh_form form) {
            return target == real.filename().native() && (form == fs::fresh_form::current || own_folder);
        });
    } catch (...) {
    }
}

} // namespace

settings_file::settings_file(std::string file) : file_(std::move(file)) {}

ConfigSection& settings_file::section(const std::string& name) {
    if (!loaded_)
        load();
    return find_or_add(name);
}

ConfigSection& settings_file::find_or_add(const std::string& name) {
    return sections_.try_emplace(name, *this).first->second;
}

void settings_file::load() {
    loaded_ = true;
    // Until the whole file is in the table, a write would drop the settings not read yet:
    // a load that raises (a failed allocation) leaves the file never to be written.
    writable_ = false;
    std::string text;
    int error = fs::read_native_file(file_, text);
    if (error == ENOENT) {
        log(log_level::warning, "Config file not found.  Attempting to create...");
        create_empty(followed_links(file_));
        error = fs::read_native_file(file_, text);
        if (error == ENOENT) {
            // Still nothing there, so nothing to lose: every change tries to write it.
            writable_ = true;
            log(log_level::error, "Unable to open config file for reading.");
            return;
        }
    }
    if (error != 0) {
        // Something is there that cannot be read: the player's settings may be in it, so
        // this run keeps to the defaults and never writes the file.
        log(log_level::error, "Unable to open config file for reading. '" + file_ +
                                  "': " + std::generic_category().message(error) +
                                  ". Running on default settings; changes will not be saved.");
        return;
    }
    const bool read_only = is_read_only(file_);
    if (read_only)
        // The player keeps these settings as they are: use them, never replace them.
        log(log_level::error, "Config file is read-only. '" + file_ + "': changes will not be saved.");
    const bool any_key = read(text);
    writable_ = !read_only;
    // A file already in the written form is left alone, so loading never risks it.
    if (any_key && text != this->text())
        save();
}

bool settings_file::read(std::string text) {
    text = with_unix_line_ends(text);
    bool any_key = false;
    std::string current;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        if (is_section_line(line)) {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            log_error("Invalid line in config file: '%s'", quoted_for_log(line));
            continue;
        }
        find_or_add(current).values_[line.substr(0, equals)] = line.substr(equals + 1);
        any_key = true;
    }
    // A line that could not be taken out for want of memory ends the loop as the end of the
    // text would: the table holds only a part of the file then.
    if (lines.bad())
        throw std::bad_alloc();
    return any_key;
}

std::string settings_file::text() const {
    std::ostringstream out;
    for (const auto& [name, section] : sections_) {
        out << '[' << name << "]\n";
        section.print(out);
        out << '\n';
    }
    return stream_bytes(std::move(out));
}

void settings_file::save() const noexcept {
    if (!writable_)
        return;
    std::filesystem::path real;
    try {
        // Through a link to its target, so that the link stays and its target gets the change.
        real = followed_links(file_);
        fs::fresh_file fresh(real.native());
        if (fresh.write(text()) != fs::synced_write_result::done || !fresh.replace_target()) {
            write_failed();
            return;
        }
    } catch (...) {
        write_failed();
        return;
    }
    finish_write(real, real.native() == file_);
}

void settings_file::write_failed() noexcept {
    try_log_error("Unable to open config file for writing.");
}

ConfigSection& get_config_section(const std::string& name) {
    static settings_file settings(settings_path());
    return settings.section(name);
}

int get_max_chapter() {
    int chapter = 0;
    try {
        chapter = boost::lexical_cast<int>(get_config_section("general").get("max_chapter"));
    } catch (const boost::bad_lexical_cast&) {
        return 0;
    }
    return std::clamp(chapter, 0, 8);
}

} // namespace corvane::tessera
