/*
 * Counts the decoder's nesting depth and fails through the decoder's own fail at the limit;
 * leaving never drops the count below zero.
 */
#include "core/sser/decoder.h"

#include "core/sser/nesting.h"

namespace corvane::sser {

void decoder::enter_level() {
    if (depth_ >= max_nesting_depth)
        fail(nesting_depth_message);
    ++depth_;
}

void decoder::leave_level() {
    if (depth_ > 0)
        --depth_;
}

} // namespace corvane::sser
