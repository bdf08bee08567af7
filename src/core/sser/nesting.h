#pragma once

namespace corvane::sser {

// Readers and writers go at most this many containers (and, in crss, nested length
// prefixes) deep, so hostile data cannot exhaust the stack.
constexpr int max_nesting_depth = 1000;
constexpr const char* nesting_depth_message = "Maximum nesting depth exceeded.";

} // namespace corvane::sser
