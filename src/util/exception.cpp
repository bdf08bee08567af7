#include "util/exception.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/error_info.hpp>
#include <boost/exception/info.hpp>

namespace corvane {

error::error(const std::string& description) { *this << error_description_info(description); }

void error::log(log_level level) const noexcept {
    try {
        corvane::log(level, to_string());
    } catch (...) {
    }
}

std::string error::to_string() const { return boost::diagnostic_information(*this, true); }

data_error::data_error(const std::string& description) : error(description) {}

parse_error::parse_error(int stream_pos, const std::string& description) {
    *this << stream_pos_info(stream_pos) << error_description_info(description);
}

parse_error::parse_error(const std::string& file_name, int line, int column, const std::string& description) {
    *this << file_name_info(file_name) << line_info(line) << column_info(column)
          << error_description_info(description);
}

parse_error::parse_error(const std::string& file_name, int stream_pos, const std::string& description) {
    *this << file_name_info(file_name) << stream_pos_info(stream_pos) << error_description_info(description);
}

file_not_found::file_not_found(const std::string& file_name) { *this << file_name_info(file_name); }

const char* file_not_found::what() const noexcept { return "file not found"; }

bool log_current_exception() {
    try {
        throw;
    } catch (const quit_exception&) {
        return false;
    } catch (const error& e) {
        e.log(log_level::error);
    } catch (const boost::exception& e) {
        log(log_level::error, "%s", boost::diagnostic_information(e, true));
    } catch (const std::exception& e) {
        log(log_level::error, "%s", e.what());
    } catch (...) {
        log(log_level::error, "<unknown exception>");
    }
    return true;
}

} // namespace corvane
