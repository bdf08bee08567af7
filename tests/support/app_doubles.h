#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::tessera::test {

// What the stand-ins for starting and running a game were asked to do, and what a test
// makes them do.
struct app_calls {
    int starts = 0;
    std::vector<std::string> save_starts;
    int runs = 0;
    int erase_menus = 0;
    // Run by the start menu's and the save file's stand-ins: for example make a player,
    // so that a session is running.
    std::function<void()> on_start;
};

// Forgets every call and action.
app_calls& reset_app_calls();
app_calls& get_app_calls();

} // namespace corvane::tessera::test
