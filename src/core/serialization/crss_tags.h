#pragma once

#include <cstdint>

// The tags that object-graph documents add to the crss value stream.
namespace corvane::serialization_detail::crss_tags {

// Strings by kind: tag + 16 * kind + length (F: the length follows); a back-reference is
// back_reference + kind followed by the table index.
constexpr int string_kind = 0;
constexpr int field_name_kind = 1;
constexpr int static_object_kind = 2;
constexpr std::uint8_t string = 0xA0;
constexpr std::uint8_t back_reference = 0xE0;

constexpr std::uint8_t object_reference = 0xE3;
constexpr std::uint8_t positive_float = 0xE4;
constexpr std::uint8_t negative_float = 0xE5;
constexpr std::uint8_t exact_float = 0xE8;
constexpr std::uint8_t inline_object = 0xF6;
constexpr std::uint8_t positive_infinity = 0xF7;
constexpr std::uint8_t negative_infinity = 0xF8;
constexpr std::uint8_t positive_zero = 0xF9;
constexpr std::uint8_t negative_zero = 0xFA;
constexpr std::uint8_t not_a_number = 0xFB;

} // namespace corvane::serialization_detail::crss_tags
