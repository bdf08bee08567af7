#pragma once

#include <cstdint>
#include <string_view>

// The resource-archive byte layout, shared by the reader and the archive writer tool.
// All integers are little-endian.
namespace corvane::fs::res_format {

using namespace std::string_view_literals;

// The current form: magic, then a 32-bit version.
inline constexpr std::string_view magic = "corvane archive\0"sv;
// The older form: no version field, read as version -1.
inline constexpr std::string_view legacy_magic = "lanthorn archive"sv;
inline constexpr int legacy_version = -1;
// Index offset (i32) and base offset (u32) end the file.
inline constexpr std::uint64_t trailer_size = 8;
inline constexpr std::uint64_t digest_size = 64;

// Versions 0 and above store the compressed flag; versions 1 and above the digest.
constexpr bool has_compressed_field(int version) {
    return version >= 0;
}
constexpr bool has_digest(int version) {
    return version > 0;
}

// An index record with an empty name: name length, offset, stored size, size, and
// the fields of the version.
constexpr std::uint64_t min_record_size(int version) {
    return 16 + (has_compressed_field(version) ? 4 : 0) + (has_digest(version) ? digest_size : 0);
}

} // namespace corvane::fs::res_format
