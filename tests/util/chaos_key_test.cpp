/*
 * Checks chaos_key against fixed digests for a known key. It also checks that get_int reduces the
 * digest's first word into a range and rejects ranges below one, and that separately constructed
 * default keys differ.
 */
#include "util/chaos_key.h"
#include "util/exception.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace corvane {
namespace {

// Key bytes 0, 1, 2 and so on up to the key's size, matching the key the expected digests were
// made with.
chaos_key::bytes counting_key() {
    chaos_key::bytes key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i);
    return key;
}

std::string hex(const chaos_key::bytes& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : digest) {
        // High nibble first, in lowercase, so the byte 0x4e becomes "4e".
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

// Expected digests from Python's hashlib.blake2b(text, key=bytes(range(32)), digest_size=32).
TEST(ChaosKey, HashIsKeyedBlake2bWithThirtyTwoByteOutput) {
    const struct {
        std::string text;
        const char* digest;
    } rows[] = {
        {"", "4e51e7a913fc80137da52880fecca175bf81e117d5c68126dc2774033517ea0d"},
        {"Ilsea", "884cb2728859475eaae222273b30e3282e5627188e04f73875bcae9eb166439c"},
        {std::string(200, 'x'), "2fa412acbc087d89e1ab1af7fe229fef3aa4f6a4f5acb30be8f84916bae680f6"},
    };
    const chaos_key key(counting_key());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.size());
        EXPECT_EQ(hex(key.get_hash(r.text)), r.digest);
    }
}

// The digest's first four bytes read little-endian and unsigned: 0x72b24c88 for "Ilsea",
// 0xa9e7514e (above INT_MAX) for the empty text.
TEST(ChaosKey, IntIsTheDigestsFirstWordModuloN) {
    const struct {
        const char* text;
        int n;
        int expected;
    } rows[] = {
        {"Ilsea", 1, 0}, {"Ilsea", 1000, 624}, {"Ilsea", 10007, 1566}, {"Ilsea", INT_MAX, 1924287624},
        {"", 1000, 134}, {"", 256, 78},        {"", 10007, 5177},      {"", INT_MAX, 703025487},
    };
    const chaos_key key(counting_key());
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " mod " + std::to_string(r.n));
        // The word for "Ilsea" is 1924287624, so mod 1000 gives 624 and mod INT_MAX leaves it
        // whole. The empty text's word, 2850509134, mod INT_MAX gives 703025487, which shows the
        // word is reduced as an unsigned value.
        EXPECT_EQ(key.get_int(r.text, r.n), r.expected);
    }
}

TEST(ChaosKey, FreshKeysDifferAndEachHashesConsistently) {
    const chaos_key a, b;
    EXPECT_EQ(a.get_hash("room"), a.get_hash("room"));
    // Two fresh keys are expected to differ, so a default key is not a fixed value.
    EXPECT_NE(a.get_hash("room"), b.get_hash("room"));
    EXPECT_NE(a.get_hash("room"), a.get_hash("room2"));
}

TEST(ChaosKey, IntStaysInRange) {
    const chaos_key key;
    for (const int n : {1, 2, 3, 100, 65536, INT_MAX}) {
        for (int i = 0; i < 50; ++i) {
            const int value = key.get_int("text " + std::to_string(i), n);
            EXPECT_GE(value, 0);
            EXPECT_LT(value, n);
        }
    }
}

TEST(ChaosKey, NonPositiveRangeIsAnError) {
    const chaos_key key;
    // n must be at least 1; 0, -1 and INT_MIN each throw error.
    for (const int n : {0, -1, INT_MIN})
        EXPECT_THROW(key.get_int("text", n), error) << n;
}

} // namespace
} // namespace corvane
