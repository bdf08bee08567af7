/*
 * Counts the encoder's nesting depth and throws error once the limit is reached; leaving never
 * drops the count below zero.
 */
#include "core/sser/encoder.h"

#include "core/sser/nesting.h"
#include "util/exception.h"

namespace corvane::sser {

void encoder::enter_level() {
    if (depth_ >= max_nesting_depth)
        BOOST_THROW_EXCEPTION(error(nesting_depth_message));
    ++depth_;
}

void encoder::leave_level() {
    if (depth_ > 0)
        --depth_;
}

} // namespace corvane::sser
