#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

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
    // Work still running after a couple of seconds is let go by a writer that comes and
    // goes, so a test of code that waits fails instead of hanging.
    bool waits_for_a_writer(const std::function<void()>& work) const {
        std::future<void> done = std::async(std::launch::async, work);
        for (int look = 0; look < 200; ++look)
            if (done.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready)
                return done.get(), false;
        // Waiting readers are let go; a writer that no reader waits for is refused.
        for (int look = 0; look < 200 && done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
             ++look) {
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        done.get();
        return true;
    }

private:
    std::string path_;
};

} // namespace corvane::test
