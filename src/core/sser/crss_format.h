#pragma once

#include <cstdint>
#include <string_view>

// The crss byte format: the signature, then elements each introduced by a one-byte tag;
// multi-byte integers are big-endian and minimal.
namespace corvane::sser::crss {

constexpr std::string_view signature{"crss\x00\x0D\x0A\x1A\x0A\xFF\x71\x3D", 12};

constexpr std::uint8_t tag_uint = 0x80;     // + byte count 0 to 8
constexpr std::uint8_t tag_negative = 0x90; // + byte count of the complement
constexpr std::uint8_t tag_string = 0xA0;   // + length 0 to 14, AF: length follows
constexpr std::uint8_t tag_not_integer = 0xC0;
constexpr std::uint8_t tag_string_ref = 0xE0;
constexpr std::uint8_t tag_null = 0xF0;
constexpr std::uint8_t tag_false = 0xF1;
constexpr std::uint8_t tag_true = 0xF2;
constexpr std::uint8_t tag_array = 0xF3;
constexpr std::uint8_t tag_object = 0xF4;
constexpr std::uint8_t tag_end = 0xFF;

// A length nibble of F: the length follows as an unsigned integer element.
constexpr std::uint8_t long_form = 0x0F;
constexpr std::uint8_t max_inline_length = 14;

} // namespace corvane::sser::crss
