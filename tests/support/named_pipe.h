#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

namespace corvane::test {

// A named pipe (FIFO) at a path, with no writer: a reader that opens it the usual way
// waits until one comes.
class named_pipe {
public:
    explicit named_pipe(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0644) != 0)
            throw std::runtime_error("cannot make a pipe at " + path_);
    }
    ~named_pipe() { ::unlink(path_.c_str()); }
    named_pipe(const named_pipe&) = delete;
    named_pipe& operator=(const named_pipe&) = delete;

    // Runs the work on a thread of its own; true when it waited for a writer at the pipe.
    // Once the work has run for a while, a writer comes and goes at every look: its open
    // without waiting succeeds only while a reader has the pipe open, and lets a waiting
    // reader go, so a test of code that waits fails instead of hanging, however slowly the
    // work runs otherwise. Every wait is bounded: work that never ends aborts the test.
    bool waits_for_a_writer(const std::function<void()>& work) const {
        constexpr int looks_before_writers = 100;
        constexpr int most_looks = 12000;
        std::future<void> done = std::async(std::launch::async, work);
        bool waited = false;
        for (int look = 0; look < most_looks; ++look) {
            if (done.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) {
                done.get();
                return waited;
            }
            if (look >= looks_before_writers && lets_a_reader_go())
                waited = true;
        }
        std::fprintf(stderr, "work at the pipe %s never ended\n", path_.c_str());
        std::abort();
    }

private:
    bool lets_a_reader_go() const {
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            return false;
        ::close(writer);
        return true;
    }

    std::string path_;
};

} // namespace corvane::test
