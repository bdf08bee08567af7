#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::tessera::test {

// What the cutscene player's stand-in was asked to do, and what a test makes it do.
struct app_calls {
    std::vector<std::string> cutscenes;
    std::vector<bool> cutscene_test_modes;
    std::function<void()> on_cutscene;
};

// Forgets every call and action.
app_calls& reset_app_calls();
app_calls& get_app_calls();

} // namespace corvane::tessera::test
