/*
 * Starts a source that shares ownership of this song through its reference count.
 */
#include "audio/isong.h"

#include "audio/isong_source.h"

namespace corvane::audio {

source* isong::start() const {
    return new isong_source(isong_ptr(this));
}

} // namespace corvane::audio
