#pragma once

#include <string>

namespace corvane {

// Posting files over HTTP in the background. Nothing is contacted: a post does nothing
// and the thread is never busy, so a loop that waits for it ends at once.
class http_thread {
public:
    void post_file(const std::string& url, const std::string& file);
    void finish();
    bool is_busy() const;
};

} // namespace corvane
