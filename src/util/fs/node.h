#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace corvane::fs {

class archive;

// One text of the virtual file system, such as BASE/data/p/game.txt. On first use it
// finds the archive that holds it as a file; a folder node also tries once to open its
// own file as a resource archive, whose members then are its children.
class node {
public:
    // A root: both resolutions done, its children held by directory_archive.
    node(const std::string& root_name, std::shared_ptr<archive> directory_archive);
    node(std::shared_ptr<node> parent, const std::string& name, const std::string& text);
    node(const node&) = delete;
    node& operator=(const node&) = delete;

    const std::shared_ptr<node>& parent() const { return parent_; }
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }
    const std::shared_ptr<archive>& directory_archive() const { return directory_archive_; }
    const std::shared_ptr<archive>& file_archive() const { return file_archive_; }
    const std::string& archive_name() const { return archive_name_; }

    void resolve_as_file();
    void resolve_as_dir();

    // The caller owns the returned buffer.
    std::streambuf* open_streambuf(std::uint8_t mode);
    std::string read();
    bool exists();
    void write(const std::string& data);
    // Carries out the queued writes of the archive that holds this file.
    void flush_file_archive();
    void remove();
    std::vector<std::string> list_files();
    // Forgets the resolution, so the next use resolves again; a root stays as it is.
    void invalidate() noexcept;
    void sync();

private:
    archive& holder() const;

    std::shared_ptr<node> parent_;
    std::string name_;
    std::string text_;
    bool file_resolved_ = false;
    bool dir_resolved_ = false;
    std::shared_ptr<archive> directory_archive_;
    std::shared_ptr<archive> file_archive_;
    std::string archive_name_;
};

} // namespace corvane::fs
