#pragma once

#include "util/logger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Collects log lines while it lives, as (level, text) with the time stamp, the level tag
// and the final line break taken off, and keeps standard error quiet meanwhile.
class log_capture : public logger {
public:
    log_capture() {
        ::testing::internal::CaptureStderr();
        set_ready(true);
    }
    ~log_capture() override {
        set_ready(false);
        ::testing::internal::GetCapturedStderr();
    }

    void log(log_level level, const std::string& line) override {
        const std::size_t text = line.find("] ") + 2;
        lines.emplace_back(level, line.substr(text, line.size() - text - 1));
    }

    bool has(log_level level, const std::string& text) const {
        for (const auto& [l, t] : lines)
            if (l == level && t == text)
                return true;
        return false;
    }

    bool has_starting(log_level level, const std::string& start) const {
        for (const auto& [l, t] : lines)
            if (l == level && t.rfind(start, 0) == 0)
                return true;
        return false;
    }

    // Any line, whatever its level.
    bool contains(const std::string& text) const {
        for (const auto& line : lines)
            if (line.second == text)
                return true;
        return false;
    }

    // The texts of the lines at or above a level, in order.
    std::vector<std::string> texts(log_level threshold = log_level::debug) const {
        std::vector<std::string> result;
        for (const auto& [level, text] : lines)
            if (level >= threshold)
                result.push_back(text);
        return result;
    }

    std::size_t count(log_level level) const {
        std::size_t n = 0;
        for (const auto& line : lines)
            n += line.first == level;
        return n;
    }

    std::vector<std::pair<log_level, std::string>> lines;
};

} // namespace corvane::test
