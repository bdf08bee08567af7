#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace boost::filesystem {
class path;
}

namespace corvane::fs {

class node;

// A name in the virtual file system: alternatives, written with "|" between them, that
// are tried in order by a read and merged by a listing, and companions, written each
// after "&", that a removal also reaches. Each entry is a shared node; copies are cheap.
class path {
public:
    path() = default;
    // Pieces between "|" are alternatives; empty pieces and pieces that name no root
    // and hold no "/" are skipped.
    explicit path(const std::string& text);

    // Appends s to the text of every entry.
    path& operator+=(const std::string& s);
    // Appends "/" and s to the text of every entry; "|" and "&" in s are plain characters.
    path& operator/=(const std::string& s);
    path& operator|=(const path& other);
    // Every entry of other becomes a companion.
    path& operator&=(const path& other);
    path operator/(const std::string& s) const;
    path operator&(const path& other) const;
    bool operator!() const;

    path parent() const;
    std::string get_extension() const;
    std::string str() const;

    bool exists() const;
    // The whole file from the first alternative that has it.
    std::string read() const;
    std::string read_text() const;
    // Writes through the first alternative only.
    void write(const std::string& data) const;
    // Writes as write does and returns once the data is on disk (or its failure logged).
    void write_now(const std::string& data) const;
    void remove() const;
    std::vector<std::string> list_files() const;
    // Null when no alternative opens; the caller owns the buffer.
    std::streambuf* open_streambuf(std::uint8_t mode) const;

    const std::vector<std::shared_ptr<node>>& alternatives() const { return alternatives_; }
    const std::vector<std::shared_ptr<node>>& companions() const { return companions_; }

private:
    void append_to_entries(const char* separator, const std::string& s);
    void remove_duplicate_nodes();

    std::vector<std::shared_ptr<node>> alternatives_;
    std::vector<std::shared_ptr<node>> companions_;
};

// The path under "ROOT" of a native file name, made absolute against the folder the
// process started in.
path path_from_boost_path(const boost::filesystem::path& p);
path path_from_native(const std::string& name);

} // namespace corvane::fs
