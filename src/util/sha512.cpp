/*
 * Computes SHA-512 digests with libsodium, either of one string or of two strings fed in turn into
 * one hashing state.
 */
#include "util/string_codecs.h"

#include "util/sodium.h"

#include <sodium.h>

namespace corvane {
namespace {

void update(crypto_hash_sha512_state& state, const std::string& data) {
    crypto_hash_sha512_update(&state, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

} // namespace

// Guarantees the digest array is exactly the byte count that libsodium writes into it.
static_assert(sizeof(sha512_digest) == crypto_hash_sha512_BYTES);

sha512_digest sha512(const std::string& data) {
    init_sodium();
    sha512_digest digest;
    crypto_hash_sha512(digest.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return digest;
}

// Streaming a and then b gives the digest of their concatenation without building the joined
// string.
sha512_digest sha512(const std::string& a, const std::string& b) {
    init_sodium();
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    update(state, a);
    update(state, b);
    sha512_digest digest;
    crypto_hash_sha512_final(&state, digest.data());
    return digest;
}

} // namespace corvane
