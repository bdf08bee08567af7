/*
 * Wraps libsodium's secretbox so that each box carries its own nonce. encrypt draws a random nonce
 * into the first bytes of its output and seals the message right after it. decrypt reads that
 * nonce back from the same place. Both check the key length and call init_sodium before any
 * libsodium call.
 */
#include "util/secret_key_crypto.h"

#include "util/exception.h"
#include "util/sodium.h"

#include <sodium.h>

namespace corvane::secret_key_crypto {

namespace {

constexpr std::size_t nonce_size = crypto_secretbox_NONCEBYTES;
// A box is this many bytes longer than its message: a 5-byte message gives a 45-byte box.
constexpr std::size_t overhead = nonce_size + crypto_secretbox_MACBYTES;

const char* const key_size_text = "Incorrect key size for secret key crypto.";

bool valid_key(const std::string& key) {
    return key.size() == crypto_secretbox_KEYBYTES;
}

unsigned char* bytes(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

const unsigned char* bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

std::string generate_key() {
    init_sodium();
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(bytes(key));
    return key;
}

std::string encrypt(const std::string& message, const std::string& key) {
    if (!valid_key(key))
        BOOST_THROW_EXCEPTION(data_error(key_size_text));
    init_sodium();
    std::string box(message.size() + overhead, '\0');
    randombytes_buf(bytes(box), nonce_size);
    // Tag and ciphertext are written just after the nonce, and the nonce passed in is the box's
    // own prefix.
    crypto_secretbox_easy(bytes(box) + nonce_size, bytes(message), message.size(), bytes(box), bytes(key));
    return box;
}

std::string decrypt(const std::string& box, const std::string& key) {
    if (!valid_key(key))
        BOOST_THROW_EXCEPTION(data_error(key_size_text));
    if (box.size() < overhead)
        BOOST_THROW_EXCEPTION(data_error("Encrypted message too short for secret key crypto."));
    init_sodium();
    std::string message(box.size() - overhead, '\0');
    // Everything after the nonce is authenticated and opened; a box of exactly overhead bytes
    // yields an empty message.
    if (crypto_secretbox_open_easy(bytes(message), bytes(box) + nonce_size, box.size() - nonce_size,
                                   bytes(box), bytes(key)) != 0)
        BOOST_THROW_EXCEPTION(data_error("Secret key crypto authentication failure."));
    return message;
}

} // namespace corvane::secret_key_crypto
