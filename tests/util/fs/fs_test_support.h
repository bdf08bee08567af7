#pragma once

#include "util/logger.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace corvane::fs::testing {

// Collects log lines (level and text without the time stamp) while it lives, and keeps
// them off standard error.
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
        const std::size_t text = line.find("] ");
        lines.emplace_back(level, line.substr(text + 2, line.size() - text - 3));
    }

    bool has(log_level level, const std::string& text) const {
        for (const auto& [l, t] : lines)
            if (l == level && t == text)
                return true;
        return false;
    }

    std::size_t count(log_level level) const {
        std::size_t n = 0;
        for (const auto& line : lines)
            n += line.first == level;
        return n;
    }

    std::vector<std::pair<log_level, std::string>> lines;
};

// A fresh folder under the system's temporary folder, removed with the fixture.
class temp_folder_test : public ::testing::Test {
protected:
    temp_folder_test()
        : folder_(boost::filesystem::temp_directory_path() /
                  boost::filesystem::unique_path("corvane-%%%%-%%%%-%%%%")) {
        boost::filesystem::create_directories(folder_);
    }
    ~temp_folder_test() override {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder_, ignored);
    }

    std::string folder() const { return folder_.native(); }
    std::string at(const std::string& name) const { return (folder_ / name).native(); }

    void put(const std::string& name, const std::string& data) const {
        const boost::filesystem::path file = folder_ / name;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.native(), std::ios::binary) << data;
    }

    std::string get(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool on_disk(const std::string& name) const { return boost::filesystem::exists(folder_ / name); }

private:
    boost::filesystem::path folder_;
};

} // namespace corvane::fs::testing
