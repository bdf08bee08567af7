#pragma once

#include "game/script/token.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::tessera {

// Appends the tokens of a text in the game's indented notation, always ending in EOF.
// Never throws: lexical errors are logged and lexing goes on.
void lex(const std::string& text, boost::container::vector<token>& tokens, const std::string& file);

} // namespace corvane::tessera
