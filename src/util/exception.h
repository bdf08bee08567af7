#pragma once

#include "util/log.h"

#include <boost/exception/exception.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <string>

namespace boost {
template <class Tag, class T> class error_info;
}

namespace corvane {

// Details a throw site attaches; read them back with boost::get_error_info.
struct error_description_info_tag;
struct file_name_info_tag;
struct line_info_tag;
struct column_info_tag;
struct stream_pos_info_tag;
using error_description_info = boost::error_info<error_description_info_tag, std::string>;
using file_name_info = boost::error_info<file_name_info_tag, std::string>;
using line_info = boost::error_info<line_info_tag, int>;
using column_info = boost::error_info<column_info_tag, int>;
using stream_pos_info = boost::error_info<stream_pos_info_tag, int>;

// Base of the engine's exceptions: a standard exception that also carries
// error-info values and, when thrown with BOOST_THROW_EXCEPTION, its throw location.
class exception : public boost::exception, public std::exception {
protected:
    exception() = default;
};

class error : public exception {
public:
    error() = default;
    explicit error(const std::string& description);

    // Logs the diagnostic text; never throws.
    void log(log_level level) const noexcept;
    std::string to_string() const;
};

class data_error : public error {
public:
    data_error() = default;
    explicit data_error(const std::string& description);
};

class parse_error : public data_error {
public:
    parse_error() = default;
    parse_error(int stream_pos, const std::string& description);
    parse_error(const std::string& file_name, int line, int column, const std::string& description);
    parse_error(const std::string& file_name, int stream_pos, const std::string& description);
};

class file_not_found : public error {
public:
    explicit file_not_found(const std::string& file_name);
    const char* what() const noexcept override;
};

// A request to end the program; not an error.
class quit_exception : public exception {};

// Reports the exception being handled at err and tells whether it was an error.
// Call only inside a catch handler.
bool log_current_exception();

// One line that says what failed, for a message that adds its own context: the description
// an engine exception carries (what() of these is only the standard default) followed by
// the file, line, column and stream position it names; what() of any other exception.
std::string exception_text(const std::exception& e);

} // namespace corvane
