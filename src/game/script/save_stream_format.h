#pragma once

#include <cstdint>
#include <string_view>

namespace corvane::tessera::save_stream_format {

// The first bytes of every save stream.
inline constexpr std::string_view tag = "ilseas_quest";
// Written big-endian after the tag; readers accept every version up to this one.
inline constexpr std::uint32_t version = 20;

} // namespace corvane::tessera::save_stream_format
