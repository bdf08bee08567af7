#pragma once

#include "game/script/script.h"
#include "game/script/token.h"

#include <boost/container/vector.hpp>

#include <optional>
#include <string>

namespace corvane::tessera {

class token_scanner;

// What a new game runs before its first room: the last "new_game" event block of a text
// of "on <event>:" blocks, compiled with the play state's compiler. Parse errors (an event
// of another name among them) are logged and reading goes on after their line.
class game_script {
public:
    // The game's own, from "game.txt" of the data files.
    game_script();
    game_script(const std::string& text, const std::string& file);

    // Empty when the text has no such block.
    const std::optional<Script>& script() const { return script_; }

private:
    void read(const std::string& text, const std::string& file);
    void event(token_scanner& scanner);

    boost::container::vector<token> tokens_;
    std::optional<Script> script_;
};

} // namespace corvane::tessera
