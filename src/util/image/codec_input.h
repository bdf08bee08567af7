#pragma once

#include <cstdint>
#include <string>

namespace corvane {

class bin_istream;

// Checks shared by the image readers, which treat their input as hostile: sizes are
// compared with the bytes actually present before anything is allocated.

// Bytes between the stream's position and its end; 0 when the stream cannot tell.
std::int64_t bytes_left(const bin_istream& in);

// Fails with `message` when the last read came up short.
void check_read(const bin_istream& in, const std::string& message);

// Fails with `message` unless at least `count` bytes are left.
void require_bytes(const bin_istream& in, std::int64_t count, const std::string& message);

// Reads `count` bytes into `out` (already that large) and fails with `message` when
// fewer are there.
void read_bytes(const bin_istream& in, unsigned char* out, std::int64_t count, const std::string& message);

// Reads one more byte: true at the end of the data; otherwise the byte is put back.
bool at_end(const bin_istream& in);

} // namespace corvane
