// Stand-ins for what the title screen and the game's main function call but other
// folders build: starting, running and deleting games.
#include "support/app_doubles.h"

#include "game/world/game.h"

namespace corvane::tessera {

namespace test {

app_calls& get_app_calls() {
    static app_calls calls;
    return calls;
}

app_calls& reset_app_calls() { return get_app_calls() = app_calls(); }

} // namespace test

void game::start() {
    ++test::get_app_calls().starts;
    if (test::get_app_calls().on_start)
        test::get_app_calls().on_start();
}

void game::start(const std::string& file_name) {
    test::get_app_calls().save_starts.push_back(file_name);
    if (test::get_app_calls().on_start)
        test::get_app_calls().on_start();
}

void game::run() { ++test::get_app_calls().runs; }

void game::erase_saved_games() { ++test::get_app_calls().erase_menus; }

} // namespace corvane::tessera
