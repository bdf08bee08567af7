#pragma once

#include "game/shell/config_section.h"

#include <map>
#include <string>

namespace corvane::tessera {

// The player's settings: sections of key=value lines in one text file, read whole on the
// first request for a section and rewritten whole, safely, after every change. A file
// that is there but cannot be read is never written: the run keeps to the defaults. One
// its owner may not write is read and used, and never written either.
class settings_file {
public:
    // file is the native path of the settings file; nothing is read yet.
    explicit settings_file(std::string file);
    settings_file(const settings_file&) = delete;
    settings_file& operator=(const settings_file&) = delete;

    // Reads the file on the first call; the section is created empty when missing.
    ConfigSection& section(const std::string& name);

    // Writes the table to a fresh file of this writer's own beside the old one (beside the
    // target of a link) and moves it over; on failure (a failed allocation too) the old file
    // stays and an error is logged. Does nothing when the file was there at loading but could
    // not be read (it may hold settings this run does not know) or was read-only, or when
    // loading it failed part-way.
    void save() const noexcept;
    // Logs that a change could not be written.
    static void write_failed() noexcept;

    // Adds the lines of a settings text to the table without writing; true when it held
    // at least one valid key line.
    bool read(std::string text);
    // The written form of the table; raises when it could not be put together whole.
    std::string text() const;

    bool operator==(const settings_file& other) const { return sections_ == other.sections_; }

private:
    void load();
    ConfigSection& find_or_add(const std::string& name);

    std::string file_;
    std::map<std::string, ConfigSection> sections_;
    bool loaded_ = false;
    // False when loading found a file it could not read (anything but its absence) or
    // one its owner may not write, or did not finish.
    bool writable_ = true;
};

// A section of the game's settings file, "config" in the game's user folder. The
// reference stays valid until exit.
ConfigSection& get_config_section(const std::string& name);

// The highest chapter reached ("max_chapter" of section "general"), from 0 to 8.
int get_max_chapter();

} // namespace corvane::tessera
