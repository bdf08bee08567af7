#pragma once

#include "core/sser/crss_format.h"
#include "core/sser/ostream.h"
#include "core/sser/value.h"
#include "util/exception.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace corvane::sser::test {

// Bytes from hexadecimal pairs separated by spaces: "F3 00 FF".
inline std::string bytes(const std::string& hex) {
    std::istringstream in(hex);
    std::string result;
    unsigned value;
    while (in >> std::hex >> value)
        result += static_cast<char>(value);
    return result;
}

// A crss stream: the signature followed by the given bytes.
inline std::string crss_bytes(const std::string& hex) {
    return std::string(crss::signature) + bytes(hex);
}

inline std::string hex(const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : data) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// What a parse_error carried.
struct failure {
    std::string message;
    std::optional<int> stream_pos;
    std::optional<int> line;
    std::optional<int> column;
    std::optional<std::string> file;
};

template <typename T> std::optional<typename T::value_type> info(const parse_error& e) {
    if (const auto* v = boost::get_error_info<T>(e))
        return *v;
    return std::nullopt;
}

// Runs f, which is to throw parse_error; "no failure" as the message when it does not.
inline failure failure_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const parse_error& e) {
        return {info<error_description_info>(e).value_or(""), info<stream_pos_info>(e), info<line_info>(e),
                info<column_info>(e), info<file_name_info>(e)};
    }
    return {"no failure", {}, {}, {}, {}};
}

inline std::string message_of(const std::function<void()>& f) {
    return failure_of(f).message;
}

} // namespace corvane::sser::test

namespace corvane::sser {

// Test failures show values as JSON.
inline void PrintTo(const value& v, std::ostream* os) {
    ostream out(encodings::json);
    out << v;
    *os << out.get_result();
}

} // namespace corvane::sser
