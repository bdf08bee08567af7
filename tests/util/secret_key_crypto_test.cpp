/*
 * Tests secret_key_crypto, whose 32-byte keys differ on each call. Each box holds a fresh 24-byte
 * nonce followed by what crypto_secretbox_easy writes, so it is 40 bytes longer than its message.
 * failure_of turns a thrown data_error into its description, so the tests can tell three failures
 * apart. These are a bad key size, which is checked first, a box that is too short, and a failed
 * authentication.
 */
#include "util/exception.h"
#include "util/secret_key_crypto.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <string>

namespace corvane {
namespace {

namespace skc = secret_key_crypto;

const char* const key_size_text = "Incorrect key size for secret key crypto.";
const char* const too_short_text = "Encrypted message too short for secret key crypto.";
const char* const forged_text = "Secret key crypto authentication failure.";

// The description of the data_error that `f` throws, or "(no throw)".
std::string failure_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const data_error& e) {
        const std::string* description = boost::get_error_info<error_description_info>(e);
        // Only data_error is caught; any other exception escapes to the test framework.
        return description ? *description : "(no description)";
    }
    return "(no throw)";
}

std::string binary_text() {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text.push_back(static_cast<char>(i * 7 % 256));
    return text;
}

TEST(SecretKeyCrypto, GeneratedKeysAreThirtyTwoFreshBytes) {
    const std::string a = skc::generate_key(), b = skc::generate_key();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(b.size(), 32u);
    EXPECT_NE(a, b);
}

TEST(SecretKeyCrypto, BoxesAreFortyBytesLongerAndOpenToTheMessage) {
    const std::string key = skc::generate_key();
    for (const std::string& message :
         {std::string(), std::string("a"), std::string("Ilsea's Quest\0save", 18), binary_text()}) {
        SCOPED_TRACE(message.size());
        const std::string box = skc::encrypt(message, key);
        // 40 is the 24-byte nonce plus the 16-byte authenticator.
        EXPECT_EQ(box.size(), message.size() + 40);
        EXPECT_EQ(skc::decrypt(box, key), message);
    }
}

TEST(SecretKeyCrypto, BoxIsNonceThenWhatSecretboxEasyWrites) {
    const std::string key = skc::generate_key();
    const std::string message = "the layout is part of the format";
    const std::string box = skc::encrypt(message, key);
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.data());
    std::string opened(message.size(), '\0');
    // Opening by hand with libsodium, with the nonce from the first 24 bytes and the rest as
    // ciphertext, checks that the layout matches the library's own.
    ASSERT_EQ(crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(opened.data()), bytes + 24,
                                         box.size() - 24, bytes,
                                         reinterpret_cast<const unsigned char*>(key.data())),
              0);
    EXPECT_EQ(opened, message);
}

TEST(SecretKeyCrypto, SameMessageSealsDifferentlyEachTime) {
    const std::string key = skc::generate_key();
    const std::string first = skc::encrypt("same", key), second = skc::encrypt("same", key);
    // The first 24 bytes, the nonce, differ, so identical messages under one key give different
    // boxes.
    EXPECT_NE(first.substr(0, 24), second.substr(0, 24));
    EXPECT_NE(first, second);
    EXPECT_EQ(skc::decrypt(first, key), "same");
    EXPECT_EQ(skc::decrypt(second, key), "same");
}

TEST(SecretKeyCrypto, WrongKeySizesAreRefusedBeforeTheBoxIsLookedAt) {
    const std::string box = skc::encrypt("text", skc::generate_key());
    for (const std::size_t size : {0u, 31u, 33u, 64u}) {
        SCOPED_TRACE(size);
        const std::string key(size, 'k');
        EXPECT_EQ(failure_of([&] { skc::encrypt("text", key); }), key_size_text);
        EXPECT_EQ(failure_of([&] { skc::decrypt(box, key); }), key_size_text);
        // Even an empty box reports the key size, showing the key is checked before the box
        // length.
        EXPECT_EQ(failure_of([&] { skc::decrypt("", key); }), key_size_text);
    }
}

TEST(SecretKeyCrypto, BoxesShorterThanFortyBytesAreTooShort) {
    const std::string key = skc::generate_key();
    const std::string empty_box = skc::encrypt("", key);
    EXPECT_EQ(skc::decrypt(empty_box, key), "");
    for (const std::size_t size : {0u, 1u, 24u, 39u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(failure_of([&] { skc::decrypt(empty_box.substr(0, size), key); }), too_short_text);
    }
    // At 40 bytes the box is long enough, so garbage of that length fails authentication instead.
    EXPECT_EQ(failure_of([&] { skc::decrypt(std::string(40, 'x'), key); }), forged_text);
}

TEST(SecretKeyCrypto, AnyChangedByteWrongKeyOrTruncationFailsAuthentication) {
    const std::string key = skc::generate_key();
    const std::string box = skc::encrypt("attack at dawn", key);
    // Flipping the lowest and the highest bit of each byte, nonce included, must make
    // authentication fail.
    for (std::size_t i = 0; i < box.size(); ++i) {
        for (const int flip : {0x01, 0x80}) {
            std::string altered = box;
            altered[i] = static_cast<char>(altered[i] ^ flip);
            EXPECT_EQ(failure_of([&] { skc::decrypt(altered, key); }), forged_text) << "byte " << i;
        }
    }
    EXPECT_EQ(failure_of([&] { skc::decrypt(box, skc::generate_key()); }), forged_text);
    // Removing the last byte leaves a 53-byte box, still over 40, so this is an authentication
    // failure, not a short box.
    EXPECT_EQ(failure_of([&] { skc::decrypt(box.substr(0, box.size() - 1), key); }), forged_text);
    EXPECT_EQ(failure_of([&] { skc::decrypt(box + "x", key); }), forged_text);
}

TEST(SecretKeyCrypto, FailuresRecordTheThrowingFunction) {
    try {
        // Five bytes is under 40, so this throws the too-short error.
        skc::decrypt("short", skc::generate_key());
        FAIL() << "no throw";
    } catch (const data_error& e) {
        const char* const* function = boost::get_error_info<boost::throw_function>(e);
        ASSERT_NE(function, nullptr);
        EXPECT_NE(std::string(*function).find("corvane::secret_key_crypto::decrypt("), std::string::npos)
            << *function;
    }
}

} // namespace
} // namespace corvane
