#pragma once

#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace corvane::fs::testing {

using corvane::test::log_capture;

// A test with a fresh temporary folder of its own.
class temp_folder_test : public ::testing::Test, public corvane::test::temp_folder {};

// Everything left in the buffer.
inline std::string drain(std::streambuf* buf) {
    std::ostringstream out;
    out << buf;
    return out.str();
}

} // namespace corvane::fs::testing
