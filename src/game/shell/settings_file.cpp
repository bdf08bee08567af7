#include "game/shell/settings_file.h"

#include "game/shell/data_files.h"
#include "util/log.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace corvane::tessera {

namespace {

// CR LF and a lone CR both end a line.
std::string with_line_feeds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

bool is_section_line(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Writes the whole file and syncs it; a partly written file is removed.
bool write_synced(const std::string& file, const std::string& data) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        std::remove(file.c_str());
    return ok;
}

bool read_whole(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string settings_path() {
    const std::string& folder = get_user_dir();
    if (folder.empty())
        return "config";
    return (std::filesystem::path(folder) / "config").native();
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
    std::string text;
    if (!read_whole(file_, text)) {
        log(log_level::warning, "Config file not found.  Attempting to create...");
        std::ofstream(file_, std::ios::binary | std::ios::trunc).close();
        if (!read_whole(file_, text)) {
            log(log_level::error, "Unable to open config file for reading.");
            return;
        }
    }
    // A file already in the written form is left alone, so loading never risks it.
    if (read(text) && text != this->text())
        save();
}

bool settings_file::read(std::string text) {
    text = with_line_feeds(text);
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
            log_error("Invalid line in config file: '%s'", line);
            continue;
        }
        find_or_add(current).values_[line.substr(0, equals)] = line.substr(equals + 1);
        any_key = true;
    }
    return any_key;
}

std::string settings_file::text() const {
    std::ostringstream out;
    for (const auto& [name, section] : sections_) {
        out << '[' << name << "]\n";
        section.print(out);
        out << '\n';
    }
    return out.str();
}

void settings_file::save() const {
    const std::string fresh = file_ + ".new";
    if (!write_synced(fresh, text()) || std::rename(fresh.c_str(), file_.c_str()) != 0) {
        std::remove(fresh.c_str());
        log(log_level::error, "Unable to open config file for writing.");
    }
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
