#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::tools {

struct res_member {
    std::string name;
    std::string data;
    bool compress = false;
};

struct res_write_options {
    // -1 writes the older form (no version field, no compressed flag, no digest).
    int version = 1;
    // Stored positions count from here, modulo 2^32.
    std::uint32_t base_offset = 0;
};

// Where each member landed, so tests can damage chosen bytes.
struct res_member_layout {
    std::string name;
    std::uint64_t record_pos = 0;
    std::uint64_t data_pos = 0;
    std::uint32_t stored_size = 0;
};

struct res_written {
    std::string bytes;
    std::uint64_t index_pos = 0;
    std::vector<res_member_layout> members;
};

// The archive holding the members in the given order (repeated names are kept).
// Throws corvane::error when a member is compressed in the older form or the archive
// would not fit 32-bit positions.
res_written write_res_archive(const std::vector<res_member>& members, const res_write_options& options);

// Every regular file below folder at every depth, named relative to it with '/', in
// byte-wise order; names beginning with '.' are skipped, as a directory archive does.
std::vector<res_member> read_folder(const std::string& folder, bool compress);

} // namespace corvane::tools
