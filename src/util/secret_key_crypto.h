#pragma once

#include <string>

// Authenticated secret boxes (XSalsa20-Poly1305) with a fresh random nonce per message.
// A box is the 24-byte nonce, the 16-byte tag and the ciphertext: 40 bytes longer than
// its message. Keys are 32 bytes; the caller keeps them.
namespace corvane::secret_key_crypto {

std::string generate_key();

// Throws data_error when the key is not 32 bytes.
std::string encrypt(const std::string& message, const std::string& key);

// Throws data_error when the key is not 32 bytes, the box is shorter than 40 bytes or
// the box does not authenticate under the key.
std::string decrypt(const std::string& box, const std::string& key);

} // namespace corvane::secret_key_crypto
