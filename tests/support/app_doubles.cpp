// The stand-in for the cutscene player, which the title screen and the game's main
// function call.
#include "support/app_doubles.h"

#include "game/world/cutscene.h"

namespace corvane::tessera {

namespace test {

app_calls& get_app_calls() {
    static app_calls calls;
    return calls;
}

app_calls& reset_app_calls() { return get_app_calls() = app_calls(); }

} // namespace test

void play_cutscene(const std::string& name, bool test_mode) {
    test::get_app_calls().cutscenes.push_back(name);
    test::get_app_calls().cutscene_test_modes.push_back(test_mode);
    if (test::get_app_calls().on_cutscene)
        test::get_app_calls().on_cutscene();
}


} // namespace corvane::tessera
