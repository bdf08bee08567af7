#pragma once

#include "util/fs/file_stream.h"
#include "util/logger.h"

namespace boost::filesystem {
class path;
}

namespace corvane {

// Writes every log line of at least its threshold, unchanged, to a file that it empties
// when it opens it. When the file cannot be opened, one wrn line says so and every line
// is dropped.
class log_file : public logger {
public:
    log_file(const fs::path& path, log_level threshold);
    log_file(const boost::filesystem::path& path, log_level threshold);
    log_file(const std::string& name, log_level threshold);
    log_file(const char* name, log_level threshold);
    ~log_file() override;

    void log(log_level level, const std::string& line) override;

private:
    fs::ofile_stream stream_;
    const log_level threshold_;
};

} // namespace corvane
