#pragma once

#include "util/logger.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Keeps every line logged while it lives.
class recording_logger : public logger {
public:
    recording_logger() { set_ready(true); }
    ~recording_logger() override { set_ready(false); }

    void log(log_level level, const std::string& line) override { lines.emplace_back(level, line); }

    // How many lines of the level contain the text.
    int count(log_level level, const std::string& text) const {
        int n = 0;
        for (const auto& [l, line] : lines)
            n += l == level && line.find(text) != std::string::npos;
        return n;
    }

    std::vector<std::pair<log_level, std::string>> lines;
};

} // namespace corvane::test
