#pragma once

#include "util/fs/archive.h"
#include "util/fs/generic_stream.h"

#include <array>
#include <istream>
#include <mutex>
#include <utility>

namespace corvane::fs {

// A read-only archive file packing many members, each stored plainly or as .xz, with
// an index found through the file's last eight bytes and, from version 1 on, a SHA-512
// of each member's stored bytes that every read verifies. A file that cannot be opened,
// is no archive or has a damaged index leaves the archive closed (logged, not thrown).
class res_archive : public archive {
public:
    struct file_entry {
        std::uint32_t offset = 0;
        std::uint32_t stored_size = 0;
        std::uint32_t size = 0;
        std::uint32_t compressed = 0;
        std::array<std::uint8_t, 64> digest{};
    };

    res_archive() = default;
    // Takes ownership of buf.
    explicit res_archive(std::streambuf* buf);
    explicit res_archive(const std::string& file);
    ~res_archive() override;

    // Takes ownership of buf; a null buf leaves the archive closed.
    void open(std::streambuf* buf);
    void open(const std::string& file);
    bool is_open();
    void close();

    using archive::read;
    void read(const std::string& name, std::string& out) override;
    bool exists(const std::string& name) override;
    std::vector<std::string> list_files(const std::string& prefix) override;

private:
    using index_entry = std::pair<std::string, file_entry>;

    bool holds_buffer();
    bool read_header(int& version);
    void read_index(int version);
    const file_entry* find(const std::string& name) const;
    std::string read_stored(const std::string& name, const file_entry& entry);

    std::vector<index_entry> index_;
    generic_stream<std::istream> stream_;
    std::mutex mutex_;
    std::uint32_t base_offset_ = 0;
    std::uint64_t file_size_ = 0;
    bool has_checksums_ = false;
};

} // namespace corvane::fs
