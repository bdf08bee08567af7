#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane {

// A 32-byte key with which texts become keyed BLAKE2b digests (32 bytes) and integers
// in a range. Read-only after construction.
class chaos_key {
public:
    static constexpr std::size_t size = 32;
    using bytes = std::array<std::uint8_t, size>;

    // Draws the key from the operating system's random source.
    chaos_key();
    // Takes a key the caller kept.
    explicit chaos_key(const bytes& key);

    bytes get_hash(const std::string& text) const;

    // The digest's first four bytes, little-endian, modulo n. Throws error when n <= 0.
    int get_int(const std::string& text, int n) const;

private:
    bytes key_;
};

} // namespace corvane
