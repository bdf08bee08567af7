#pragma once

#include "util/log.h"

namespace corvane {

// While it lives, lines of its level and below are indented by two more blanks.
// Main thread only: the counters are not locked.
class log_indenter {
public:
    explicit log_indenter(log_level level);
    ~log_indenter();
    log_indenter(const log_indenter&) = delete;
    log_indenter& operator=(const log_indenter&) = delete;

private:
    const log_level level_;
};

} // namespace corvane
