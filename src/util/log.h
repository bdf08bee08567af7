#pragma once

#include <boost/format/format_fwd.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>

namespace corvane {

// Numeric values are part of the contract: callers and log files use them.
enum class log_level : std::int32_t { debug = 0, info = 1, warning = 2, error = 3, critical = 4, null = 5 };

// Writes one time-stamped line to standard error (coloured) and to every ready logger.
void log(log_level level, const std::string& text);

namespace detail {

// One argument of a formatted log call. Arithmetic values and strings are fed to
// boost.format as themselves, so numeric directives such as %02x apply; any other
// type is fed as the text its stream insertion prints.
class log_argument {
public:
    template <typename T> explicit log_argument(const T& value) : value_(&value), feed_(&feed_streamed<T>) {}

    void feed(boost::format& format) const { feed_(format, value_); }

private:
    using feeder = void (*)(boost::format&, const void*);

    template <typename T> static void feed_streamed(boost::format& format, const void* value);

    const void* value_;
    feeder feed_;
};

void feed_text(boost::format& format, const std::string& text);
template <typename T> void feed_value(boost::format& format, const T& value);

template <typename T> void log_argument::feed_streamed(boost::format& format, const void* value) {
    const T& v = *static_cast<const T*>(value);
    if constexpr (std::is_array_v<T>) {
        feed_value<const char*>(format, v);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        feed_value(format, v);
    } else {
        std::ostringstream out;
        out << v;
        feed_text(format, out.str());
    }
}

std::string format_log_text(const std::string& format, const log_argument* arguments, std::size_t count);

} // namespace detail

// Fills a boost.format string with the arguments and logs the result. A level-5 call
// formats nothing.
template <typename... Args>
    requires(sizeof...(Args) > 0)
void log(log_level level, const std::string& format, const Args&... args) {
    if (level == log_level::null)
        return;
    const detail::log_argument arguments[] = {detail::log_argument(args)...};
    log(level, detail::format_log_text(format, arguments, sizeof...(Args)));
}

// Callable level tags: log_error("%s failed", name) logs at err.
template <log_level Level> struct log_level_tag {
    template <typename... Args> const log_level_tag& operator()(const char* format, const Args&... args) const {
        corvane::log(Level, std::string(format), args...);
        return *this;
    }
};

inline constexpr log_level_tag<log_level::debug> log_debug{};
inline constexpr log_level_tag<log_level::info> log_info{};
inline constexpr log_level_tag<log_level::warning> log_warning{};
inline constexpr log_level_tag<log_level::error> log_error{};
inline constexpr log_level_tag<log_level::critical> log_critical{};
inline constexpr log_level_tag<log_level::null> log_null{};

// Logs at err as log_error does, for the failure paths of code that promises not to raise:
// a line that cannot be put together or written (the memory for it ran out) is dropped.
template <typename... Args> void try_log_error(const char* format, const Args&... args) noexcept {
    try {
        log_error(format, args...);
    } catch (...) {
    }
}

} // namespace corvane
