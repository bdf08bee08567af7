/*
 * A logger that writes each line at or above its threshold to a file stream. It registers once
 * fully built and unregisters in its destructor before the stream is destroyed. The other
 * constructors convert their path types and delegate to the fs::path one.
 */
#include "util/log_file.h"

#include <boost/filesystem/path.hpp>

namespace corvane {

log_file::log_file(const fs::path& path, log_level threshold) : stream_(path), threshold_(threshold) {
    // Registration comes last, so log never reaches a half-built object.
    set_ready(true);
}

log_file::log_file(const boost::filesystem::path& path, log_level threshold)
    : log_file(fs::path_from_boost_path(path), threshold) {}

log_file::log_file(const std::string& name, log_level threshold)
    : log_file(fs::path_from_native(name), threshold) {}

log_file::log_file(const char* name, log_level threshold) : log_file(std::string(name), threshold) {}

log_file::~log_file() {
    set_ready(false);
}

void log_file::log(log_level level, const std::string& line) {
    // The levels are compared by number. Example: a warning threshold (2) drops debug and info
    // lines.
    if (static_cast<int>(level) < static_cast<int>(threshold_))
        return;
    stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Flushed after every line, so the file is current if the process stops.
    stream_.flush();
}

} // namespace corvane
