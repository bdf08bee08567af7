#pragma once

#include "util/logger.h"

#include <string>
#include <vector>

namespace corvane::brightloom::testing_support {

// Records the text of every log line at or above a level, without its time stamp.
class log_capture : public logger {
public:
    explicit log_capture(log_level threshold = log_level::debug) : threshold(threshold) { set_ready(true); }
    ~log_capture() override { set_ready(false); }

    void log(log_level level, const std::string& line) override {
        if (level < threshold)
            return;
        // "[date time tag] text\n"
        const std::size_t start = line.find("] ");
        std::string text = start == std::string::npos ? line : line.substr(start + 2);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        texts.push_back(text);
    }

    bool contains(const std::string& text) const {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }

    log_level threshold;
    std::vector<std::string> texts;
};

} // namespace corvane::brightloom::testing_support
