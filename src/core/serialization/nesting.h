/*
 * Limits the depth of nested reading and gives the failure message.
 */
#pragma once

namespace corvane::serialization_detail {

constexpr int max_nesting_depth = 1000;
constexpr const char* nesting_depth_message = "Maximum nesting depth exceeded.";

} // namespace corvane::serialization_detail
