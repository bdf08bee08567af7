/*
 * Checks the exception types: their base classes and the boost error_info values each constructor
 * attaches. It also checks the diagnostic and one-line texts made from those values, and how log
 * and log_current_exception write to the log. log_capture collects logged lines with their level
 * while it is in scope, and quietly collects whatever a call writes to standard error.
 */
#include "util/exception.h"

#include "support/log_capture.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Returns everything f wrote to standard error, keeping it off the console.
template <typename Function> std::string quietly(Function f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

TEST(Exception, TreeMatchesTheDocumentedBases) {
    static_assert(std::is_base_of_v<boost::exception, exception>);
    static_assert(std::is_base_of_v<std::exception, exception>);
    static_assert(std::is_base_of_v<exception, error>);
    static_assert(std::is_base_of_v<error, data_error>);
    static_assert(std::is_base_of_v<data_error, parse_error>);
    static_assert(std::is_base_of_v<error, file_not_found>);
    static_assert(std::is_base_of_v<exception, quit_exception>);
    static_assert(!std::is_base_of_v<error, quit_exception>);
    // what() of file_not_found is a fixed text, not the file name, which travels as
    // file_name_info.
    EXPECT_STREQ(file_not_found("a.txt").what(), "file not found");
}

TEST(Exception, ConstructorsAttachTheirValues) {
    const file_not_found missing("maps/a.tessera_map");
    EXPECT_EQ(*boost::get_error_info<file_name_info>(missing), "maps/a.tessera_map");
    // file_not_found attaches only the file name, with no description.
    EXPECT_EQ(boost::get_error_info<error_description_info>(missing), nullptr);

    const parse_error text("f.txt", 3, 7, "bad");
    EXPECT_EQ(*boost::get_error_info<file_name_info>(text), "f.txt");
    EXPECT_EQ(*boost::get_error_info<line_info>(text), 3);
    EXPECT_EQ(*boost::get_error_info<column_info>(text), 7);
    EXPECT_EQ(*boost::get_error_info<error_description_info>(text), "bad");
    EXPECT_EQ(boost::get_error_info<stream_pos_info>(text), nullptr);

    // The three-argument form takes a stream position instead of a line and column, so line_info
    // stays absent.
    const parse_error binary("f.bin", 12, "short");
    EXPECT_EQ(*boost::get_error_info<stream_pos_info>(binary), 12);
    EXPECT_EQ(boost::get_error_info<line_info>(binary), nullptr);

    const data_error described("d");
    EXPECT_EQ(*boost::get_error_info<error_description_info>(described), "d");
    const error bare;
    EXPECT_EQ(boost::get_error_info<error_description_info>(bare), nullptr);
}

TEST(Exception, DiagnosticTextNamesLocationTypeAndValues) {
    try {
        BOOST_THROW_EXCEPTION(file_not_found("music/a.it"));
    } catch (const error& e) {
        const std::string text = e.to_string();
        // These fragments follow boost::diagnostic_information's layout: throw location, function,
        // dynamic type, what() and each error_info tag with its value.
        EXPECT_NE(text.find("exception_test.cpp("), std::string::npos) << text;
        EXPECT_NE(text.find("Throw in function "), std::string::npos) << text;
        EXPECT_NE(text.find("Dynamic exception type: "), std::string::npos) << text;
        EXPECT_NE(text.find("corvane::file_not_found"), std::string::npos) << text;
        EXPECT_NE(text.find("std::exception::what: file not found\n"), std::string::npos) << text;
        EXPECT_NE(text.find("file_name_info_tag"), std::string::npos) << text;
        EXPECT_NE(text.find("music/a.it"), std::string::npos) << text;
    }
    const std::string unthrown = error("x").to_string();
    // Starting with this text at index 0 shows that an exception built without
    // BOOST_THROW_EXCEPTION has no throw location.
    EXPECT_EQ(unthrown.rfind("Throw location unknown (consider using BOOST_THROW_EXCEPTION)\n", 0), 0u);
}

TEST(Exception, LogWritesTheDiagnosticTextAndNullWritesNothing) {
    const data_error e("broken");
    {
        corvane::test::log_capture sink;
        e.log(log_level::warning);
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].first, log_level::warning);
        EXPECT_NE(sink.lines[0].second.find("broken"), std::string::npos);
    }
    // log_level::null writes nothing, not even to standard error.
    EXPECT_EQ(quietly([&] { e.log(log_level::null); }), "");
}

struct outsider {};
// Derives from boost::exception only, so its description can reach the log only through
// error_info, not what().
struct info_only : boost::exception {};

TEST(Exception, LogCurrentExceptionClassifiesWhatIsInFlight) {
    struct row {
        const char* name;
        void (*raise)();
        bool result;
        const char* expected; // nullptr: nothing is logged; else a part of the logged text
    };
    const row rows[] = {
        {"quit", [] { throw quit_exception(); }, false, nullptr},
        {"data_error", [] { BOOST_THROW_EXCEPTION(data_error("bad data")); }, true, "bad data"},
        {"runtime_error", [] { throw std::runtime_error("plain"); }, true, "plain"},
        {"boost info", [] { throw info_only() << error_description_info("carried"); }, true, "carried"},
        {"int", [] { throw 5; }, true, "<unknown exception>"},
        {"outsider", [] { throw outsider(); }, true, "<unknown exception>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        corvane::test::log_capture sink;
        // Starts opposite to the expected result, so a row whose raise did not throw fails the
        // check below.
        bool result = !r.result;
        try {
            r.raise();
        } catch (...) {
            result = log_current_exception();
        }
        EXPECT_EQ(result, r.result);
        // quit_exception is the only row that logs nothing and returns false; every other row logs
        // once at error level.
        if (!r.expected) {
            EXPECT_TRUE(sink.lines.empty());
            continue;
        }
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].first, log_level::error);
        EXPECT_NE(sink.lines[0].second.find(r.expected), std::string::npos) << sink.lines[0].second;
    }
}

TEST(Exception, ExceptionTextSaysWhatFailedAndWhereInOneLine) {
    struct row {
        const char* name;
        void (*raise)();
        const char* text;
    };
    const row rows[] = {
        {"checksum", [] { BOOST_THROW_EXCEPTION(data_error("Invalid sha512 checksum on file maps/a.tessera_map")); },
         "Invalid sha512 checksum on file maps/a.tessera_map"},
        {"missing file", [] { BOOST_THROW_EXCEPTION(file_not_found("version.txt")); },
         "file not found (file 'version.txt')"},
        {"text parse", [] { BOOST_THROW_EXCEPTION(parse_error("f.txt", 3, 7, "bad")); },
         "bad (file 'f.txt', line 3, column 7)"},
        {"stream parse", [] { BOOST_THROW_EXCEPTION(parse_error("f.bin", 12, "short")); },
         "short (file 'f.bin', position 12)"},
        {"bare error", [] { BOOST_THROW_EXCEPTION(error()); }, "std::exception"},
        {"runtime_error", [] { throw std::runtime_error("plain"); }, "plain"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            r.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            // exception_text puts what() or the description first, then, in parentheses, the file
            // and either line and column or the position. A bare error yields just
            // "std::exception".
            EXPECT_EQ(exception_text(e), r.text);
        }
    }
}

} // namespace
} // namespace corvane
