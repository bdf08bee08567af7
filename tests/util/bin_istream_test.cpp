/*
 * Checks that bin_istream::fail throws a parse_error carrying the stream's read position, the
 * message and the throw location. It does so both after a whole read and after one that ran out of
 * bytes.
 */
#include "util/bin_istream.h"

#include "util/exception.h"
#include "util/save_load.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace corvane {
namespace {

// Calls fail and returns what it threw.
parse_error failure_of(const bin_istream& in, const std::string& message) {
    try {
        in.fail(message);
    } catch (const parse_error& e) {
        return e;
    }
    // Reached only if fail returns; the default parse_error carries no position, so the caller's
    // ASSERT_NE on it stops the test too.
    ADD_FAILURE() << "fail returned";
    return parse_error();
}

TEST(BinIstream, FailThrowsParseErrorAtTheStreamPosition) {
    std::istringstream data(std::string("\x01\x02\x03\x04\x05\x06", 6));
    const bin_istream in(data);
    unsigned int word = 0;
    load(in.stream(), word);
    // load reads the four bytes little-endian, leaving the position at 4 of the 6.
    EXPECT_EQ(word, 0x04030201u);
    const parse_error e = failure_of(in, "Bad thing.");
    ASSERT_NE(boost::get_error_info<stream_pos_info>(e), nullptr);
    EXPECT_EQ(*boost::get_error_info<stream_pos_info>(e), 4);
    ASSERT_NE(boost::get_error_info<error_description_info>(e), nullptr);
    EXPECT_EQ(*boost::get_error_info<error_description_info>(e), "Bad thing.");
    EXPECT_NE(boost::get_error_info<boost::throw_file>(e), nullptr);
}

TEST(BinIstream, AfterAShortReadThePositionIsTheEndAndTheStreamStaysFailed) {
    std::istringstream data(std::string("\x01\x02", 2));
    const bin_istream in(data);
    unsigned int word = 0;
    load(in.stream(), word);
    ASSERT_FALSE(in.stream());
    const parse_error e = failure_of(in, "Cut short.");
    // Two bytes were consumed before the four-byte read failed, so the reported position is the
    // end, 2.
    EXPECT_EQ(*boost::get_error_info<stream_pos_info>(e), 2);
    EXPECT_FALSE(in.stream());
}

} // namespace
} // namespace corvane
