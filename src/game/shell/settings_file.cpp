#include "game/shell/settings_file.h"

#include "game/shell/data_files.h"
#include "util/fs/synced_file.h"
#include "util/log.h"
#include "util/string_codecs.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace corvane::tessera {

namespace {

bool is_section_line(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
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
    if (fs::write_synced_file(fresh, text()) != fs::synced_write_result::done ||
        std::rename(fresh.c_str(), file_.c_str()) != 0) {
        std::remove(fresh.c_str());
        log(log_level::error, "Unable to open config file for writing.");
        return;
    }
    fs::sync_folder(std::filesystem::path(file_).parent_path().native());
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
