/*
 * Builds the engine's exception types by attaching boost error-info records (description, file,
 * line, column, stream position), and turns exceptions back into text: a full boost diagnostic for
 * logs, or one short line from exception_text. log_current_exception sorts the exception in flight
 * by type, treating quit_exception as a normal stop and logging everything else at error level.
 */
#include "util/exception.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/error_info.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <vector>

namespace corvane {

error::error(const std::string& description) { *this << error_description_info(description); }

void error::log(log_level level) const noexcept {
    // Formatting or logging may itself throw; swallowing that keeps the noexcept promise, whose
    // breach would end the program.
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
        // Rethrows the exception being handled so each catch can match its type. error is tried
        // before boost::exception and std::exception because it is both.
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

namespace {

// The places an engine exception names, as "file 'a.txt', line 3, column 7".
std::string places(const boost::exception& e) {
    std::vector<std::string> parts;
    if (const std::string* file = boost::get_error_info<file_name_info>(e))
        parts.push_back("file '" + *file + "'");
    if (const int* line = boost::get_error_info<line_info>(e))
        parts.push_back("line " + std::to_string(*line));
    if (const int* column = boost::get_error_info<column_info>(e))
        parts.push_back("column " + std::to_string(*column));
    if (const int* pos = boost::get_error_info<stream_pos_info>(e))
        parts.push_back("position " + std::to_string(*pos));
    std::string text;
    // Joins the parts with commas; with no parts the text stays empty.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

std::string exception_text(const std::exception& e) {
    // std::exception and boost::exception are separate bases, so a cross-cast finds the error
    // info.
    const auto* const info = dynamic_cast<const boost::exception*>(&e);
    if (!info)
        return e.what();
    const std::string* const description = boost::get_error_info<error_description_info>(*info);
    std::string text = description ? *description : std::string(e.what());
    const std::string where = places(*info);
    // A parse_error at stream position 40 with description "bad tag" gives "bad tag (position
    // 40)".
    if (!where.empty())
        text += " (" + where + ")";
    return text;
}

} // namespace corvane
