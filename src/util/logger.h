#pragma once

#include "util/log.h"

namespace corvane {

// A sink for log lines. A derived class must call set_ready(false) in its own
// destructor, before its members go away.
class logger {
public:
    logger() = default;
    logger(const logger&) = delete;
    logger& operator=(const logger&) = delete;
    virtual ~logger() = default;

    // Receives every line below the null level, formatted, uncoloured, ending in a line break.
    // Runs with the log mutex held: it must not log.
    virtual void log(log_level level, const std::string& line) = 0;

    // Registers the logger with the log call (true) or removes it (false).
    void set_ready(bool ready);
    bool is_ready() const { return ready_; }

private:
    bool ready_ = false;
};

} // namespace corvane
