/*
 * Builds the message of a parse_error once, at construction, and keeps it behind a shared pointer
 * so that copies of the exception share one text.
 */
#include "game/script/parse_error.h"

#include "game/script/token.h"

#include <boost/make_shared.hpp>

#include <sstream>

namespace corvane::tessera {

namespace {

// The token is written through its stream inserter, between the fixed prefix and the caller's
// message.
std::string token_message(const token& t, const std::string& message) {
    std::ostringstream text;
    text << "Parse error on " << t << ": " << message;
    return text.str();
}

} // namespace

parse_error::parse_error(const token& t, const std::string& message)
    : message_(boost::make_shared<const std::string>(token_message(t, message))) {}

parse_error::parse_error(const std::string& message)
    : message_(boost::make_shared<const std::string>("Parse error: " + message)) {}

} // namespace corvane::tessera
