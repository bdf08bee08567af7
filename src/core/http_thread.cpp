/*
 * Stub bodies: posting and finishing do nothing, and is_busy always returns false.
 */
#include "core/http_thread.h"

namespace corvane {

void http_thread::post_file(const std::string&, const std::string&) {}

void http_thread::finish() {}

bool http_thread::is_busy() const {
    return false;
}

} // namespace corvane
