#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

// Two lowercase digits per byte, high nibble first.
std::string hex_encode(const std::string& data);
// Reads UTF-8 code points in pairs; besides ASCII digits and letters it takes
// super- and subscript, circled and look-alike forms. Throws data_error
// "Illegal hex digit" and utf8-cpp's exceptions.
std::string hex_decode(const std::string& text);

// RFC 4648 alphabet, "=" padding, a line feed after every 64 characters and at the end.
std::string base64_encode(const std::string& data);
// Also takes "-" and "_"; skips line feeds. Throws data_error "Illegal base64 character".
std::string base64_decode(const std::string& text);

// Normalises file text: drops a UTF-8 byte-order mark, converts UTF-16 with a
// byte-order mark, logs invalid UTF-8 (keeping it) and turns CR LF and lone CR into LF.
std::string as_utf8(const std::string& text);
// Turns CR LF and lone CR into LF.
std::string with_unix_line_ends(const std::string& text);
// One code point per wide character.
std::string as_utf8(const std::wstring& text);
std::wstring utf8_to_wstring(const std::string& text);

// n blanks before the first line and before every further line.
std::string indent(const std::string& text, int n);

// The most bytes of read text a log line quotes.
inline constexpr std::size_t max_quoted_bytes = 200;
// Text as a log line quotes it: printable UTF-8 characters as they are, and every other
// byte (control bytes, NUL, bytes of no valid character) as \xNN; up to max_quoted_bytes
// whole, a longer quote cut between characters and followed by "...", at most
// max_quoted_bytes in all.
std::string quoted_for_log(const std::string& text);

// Nearest integer, halves away from zero; throws boost::math::rounding_error when
// x is not finite or the result does not fit.
long lround(double x);

using sha512_digest = std::array<std::uint8_t, 64>;

sha512_digest sha512(const std::string& data);
// The digest of a followed by b.
sha512_digest sha512(const std::string& a, const std::string& b);

} // namespace corvane
