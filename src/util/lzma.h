#pragma once

#include <cstddef>
#include <string>

namespace corvane {

// Unpacks one or more .xz streams written back to back (stream padding allowed).
// On failure throws and leaves out unchanged.
void lzma_decompress(const std::string& in, std::string& out);
std::string lzma_decompress(const std::string& in);
// As above, but throws data_error "Compressed file is corrupt" as soon as the
// output would grow beyond expected_size.
void lzma_decompress(const std::string& in, std::string& out, std::size_t expected_size);

// Packs into one .xz stream (preset 3, CRC64 check).
void lzma_compress(const std::string& in, std::string& out);
std::string lzma_compress(const std::string& in);

} // namespace corvane
