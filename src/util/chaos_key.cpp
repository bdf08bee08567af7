/*
 * Keyed hashing with libsodium's generic hash: each call hashes the text under the stored key into
 * a 32-byte digest, and get_int reduces the digest's first four bytes into 0 to n-1. The same key
 * and text always give the same results.
 */
#include "util/chaos_key.h"

#include "util/exception.h"
#include "util/sodium.h"

#include <sodium.h>

namespace corvane {

chaos_key::chaos_key() {
    init_sodium();
    randombytes_buf(key_.data(), key_.size());
}

chaos_key::chaos_key(const bytes& key) : key_(key) {}

chaos_key::bytes chaos_key::get_hash(const std::string& text) const {
    init_sodium();
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), size);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    bytes digest;
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

int chaos_key::get_int(const std::string& text, int n) const {
    if (n <= 0)
        BOOST_THROW_EXCEPTION(error("chaos_key::get_int needs a positive range."));
    const bytes digest = get_hash(text);
    const std::uint32_t v = std::uint32_t(digest[0]) | std::uint32_t(digest[1]) << 8 |
                            std::uint32_t(digest[2]) << 16 | std::uint32_t(digest[3]) << 24;
    // With n = 6, a value of 20 gives 2.
    return static_cast<int>(v % static_cast<std::uint32_t>(n));
}

} // namespace corvane
