#pragma once

#include "util/logger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvane::testing_support {

// Collects the text of every log line (without time stamp and level tag) and keeps
// standard error quiet while it lives.
class log_recorder : public logger {
public:
    log_recorder() {
        ::testing::internal::CaptureStderr();
        set_ready(true);
    }
    ~log_recorder() override {
        set_ready(false);
        ::testing::internal::GetCapturedStderr();
    }

    void log(log_level level, const std::string& line) override {
        std::string text = line.substr(line.find("] ") + 2);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        messages.emplace_back(level, std::move(text));
    }

    std::vector<std::pair<log_level, std::string>> messages;
};

} // namespace corvane::testing_support
