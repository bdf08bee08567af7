#pragma once

#include <cstddef>
#include <string>

namespace corvane::tessera {

// UTF-8 read without failing: a byte that starts no valid sequence stands for the code
// point of its own value, and reading goes on with the next byte, so valid text reads
// exactly as written and any bytes read as something.

// The code point at p; p moves past it.
unsigned int next_code_point(std::string::const_iterator& p, std::string::const_iterator end);
// The number of bytes of the valid sequence that starts at index i, else 1.
std::size_t sequence_length(const std::string& text, std::size_t i);
// The index of the first byte of the valid sequence that holds index i, else i.
std::size_t sequence_start(const std::string& text, std::size_t i);

} // namespace corvane::tessera
