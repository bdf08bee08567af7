/*
 * Converts bytes to standard base64 text with '=' padding and a newline after every 16 blocks of
 * four characters, and back again. Decoding also accepts '-' and '_' for the last two digit
 * values, skips newlines, stops at the first '=' and then allows only more '=' or newlines.
 */
#include "util/exception.h"
#include "util/string_codecs.h"

#include <algorithm>
#include <cstdint>

namespace corvane {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t blocks_per_line = 16;
constexpr const char* illegal_character = "Illegal base64 character";

uint8_t decode_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0' + 52);
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    BOOST_THROW_EXCEPTION(data_error(illegal_character));
}

// count is 1 to 3. The bytes form 24 bits read as four 6-bit digits, and a block of count bytes
// yields count + 1 digits, so a single byte gives two digits and '=='.
void encode_block(const unsigned char* bytes, std::size_t count, std::string& text) {
    const std::uint32_t bits = std::uint32_t{bytes[0]} << 16 |
                               (count > 1 ? std::uint32_t{bytes[1]} << 8 : 0) |
                               (count > 2 ? std::uint32_t{bytes[2]} : 0);
    for (std::size_t i = 0; i < 4; ++i)
        text += i <= count ? alphabet[bits >> (18 - 6 * i) & 0x3F] : '=';
}

} // namespace

std::string base64_encode(const std::string& data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::string text;
    std::size_t blocks = 0;
    for (std::size_t pos = 0; pos < data.size(); pos += 3) {
        encode_block(bytes + pos, std::min<std::size_t>(3, data.size() - pos), text);
        if (++blocks % blocks_per_line == 0)
            text += '\n';
    }
    // Ends the last partial line; empty input gives empty text.
    if (blocks % blocks_per_line != 0)
        text += '\n';
    return text;
}

std::string base64_decode(const std::string& text) {
    std::string data;
    std::uint32_t pending = 0;
    int pending_bits = 0;
    auto it = text.begin();
    for (; it != text.end() && *it != '='; ++it) {
        if (*it == '\n')
            continue;
        // Keeping 16 bits is enough: at most 6 leftover bits plus 6 new ones are ever pending.
        // Leftover bits at the end, fewer than 8, make no byte.
        pending = (pending << 6 | decode_value(*it)) & 0xFFFF;
        pending_bits += 6;
        if (pending_bits >= 8) {
            pending_bits -= 8;
            data += static_cast<char>(pending >> pending_bits);
        }
    }
    for (; it != text.end(); ++it)
        if (*it != '=' && *it != '\n')
            BOOST_THROW_EXCEPTION(data_error(illegal_character));
    return data;
}

} // namespace corvane
