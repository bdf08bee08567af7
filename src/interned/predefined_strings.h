#pragma once

namespace corvane {

// The texts interned first, in id order, when the string registry is built.
constexpr int predefined_string_count = 1263;
extern const char* const predefined_strings[predefined_string_count];

} // namespace corvane
