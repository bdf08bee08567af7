#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::fs {

// Bits of the open mode handed from a file stream to open_streambuf.
inline constexpr std::uint8_t mode_read = 1;
inline constexpr std::uint8_t mode_write = 2;
inline constexpr std::uint8_t mode_text = 8;

// A flat space of files named by relative paths with '/' between folder levels.
// Kinds that cannot write refuse write, remove and rename with an err line and an
// exception, so a lost write is never taken for a done one.
class archive {
public:
    archive() = default;
    archive(const archive&) = delete;
    archive& operator=(const archive&) = delete;
    virtual ~archive() = default;

    // Replaces out with the file's bytes; throws file_not_found when there is no such file.
    virtual void read(const std::string& name, std::string& out) = 0;
    virtual void write(const std::string& name, const std::string& data);
    virtual void remove(const std::string& name);
    virtual void rename(const std::string& from, const std::string& to);
    virtual bool exists(const std::string& name) = 0;
    // Full names of the files whose name begins with prefix, sorted byte-wise, each once.
    virtual std::vector<std::string> list_files(const std::string& prefix) = 0;
    // Every file at every depth below dir, named relative to it.
    virtual std::vector<std::string> list_files_in_dir(const std::string& dir);
    // Writes out whatever is still queued.
    virtual void flush();
    // The caller owns the returned buffer.
    virtual std::streambuf* open_streambuf(const std::string& name, std::uint8_t mode);

    std::string read(const std::string& name);
    std::string read_text(const std::string& name);
    void read_text(const std::string& name, std::string& out);
};

} // namespace corvane::fs
