#pragma once

#include <boost/shared_ptr.hpp>

#include <exception>
#include <string>

namespace corvane::tessera {

class token;

// Text data that does not match what its reader expects. Copies share one message text.
class parse_error : public std::exception {
public:
    // "Parse error on <token>: <message>"
    parse_error(const token& t, const std::string& message);
    // "Parse error: <message>", where no token applies.
    explicit parse_error(const std::string& message);

    const char* what() const noexcept override { return message_->c_str(); }

private:
    boost::shared_ptr<const std::string> message_;
};

} // namespace corvane::tessera
