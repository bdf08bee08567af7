#pragma once

#include "util/exception.h"
#include "util/multi_array.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test {

// What a reader's parse_error said, or an empty message when nothing was thrown.
struct parse_failure {
    std::string message;
    int position = -1;
};

template <typename Call> parse_failure parse_failure_of(const Call& call) {
    try {
        call();
    } catch (const parse_error& e) {
        parse_failure f;
        if (const std::string* m = boost::get_error_info<error_description_info>(e))
            f.message = *m;
        if (const int* p = boost::get_error_info<stream_pos_info>(e))
            f.position = *p;
        return f;
    }
    return parse_failure();
}

// The description a data_error carried, or an empty text when nothing was thrown.
template <typename Call> std::string data_error_of(const Call& call) {
    try {
        call();
    } catch (const data_error& e) {
        const std::string* m = boost::get_error_info<error_description_info>(e);
        return m ? *m : "<no description>";
    }
    return std::string();
}

// The shell command that runs the independent sample writer (image_samples.py).
inline std::string image_samples_command(const std::string& command, const std::string& argument) {
    return std::string("python3 '") + CORVANE_TEST_SOURCE_DIR + "/util/image/image_samples.py' " + command +
           " " + argument;
}

inline std::string le16(unsigned int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

inline std::string le32(unsigned int v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

inline multi_array<unsigned int, 2> pixels(int width, int height, const std::vector<unsigned int>& values) {
    multi_array<unsigned int, 2> image(vector<int, 2>(width, height));
    image.elements() = values;
    return image;
}

} // namespace corvane::test
