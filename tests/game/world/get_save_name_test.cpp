/*
 * Tests the window that asks for a save name. Typing edits the bound string at once, Return
 * accepts, Escape cancels, and a name that already has a save file brings up a replace question.
 * update returns 0 while the window stays open, 1 when accepted and -1 when cancelled. The fixture
 * points the user folder at a temporary folder for each test and restores it afterwards.
 */
#include "game/world/get_save_name_interaction.h"

#include "game/shell/data_files.h"
#include "game/world/save_game_file.h"

#include "game/shell/scripted_host.h"
#include "game/shell/ui_fixture.h"
#include "support/temp_folder.h"

#include <string>

namespace corvane::tessera {
namespace {

class GetSaveName : public test::ui_fixture, public corvane::test::temp_folder {
protected:
    GetSaveName() : previous_(get_user_dir()) { get_user_dir() = folder(); }
    ~GetSaveName() override { get_user_dir() = previous_; }

    // Confirms the entry, then answers the replace question with down (to "Cancel") or not,
    // and the menu key, once the pull-down rests.
    int confirm_and_answer(GetSaveNameInteraction& window, bool cancel) {
        window.handle_key(0, SDLK_RETURN);
        // 99 is not one of update's results, so a run in which the body never ran shows up in the
        // checks.
        int result = 99;
        test::scripted_host outer(now);
        if (cancel)
            outer.tap(60, SDLK_DOWN);
        outer.tap(64, SDLK_x);
        outer.body = [&] { result = window.update(); };
        outer();
        step();
        return result;
    }

private:
    std::string previous_;
};

TEST_F(GetSaveName, ANewNameIsTakenAtOnce) {
    std::string name = "Boat";
    GetSaveNameInteraction window(&name);
    window.handle_key('s', 0);
    EXPECT_EQ(window.update(), 0);
    EXPECT_EQ(name, "Boats");
    window.handle_key(0, SDLK_RETURN);
    EXPECT_EQ(window.update(), 1);
    // A new name is accepted without any question being drawn.
    EXPECT_TRUE(tiles.empty());
}

TEST_F(GetSaveName, TheFieldRefusesASlashAndTakesNine) {
    std::string name;
    GetSaveNameInteraction window(&name);
    // A slash is dropped; a digit is kept.
    window.handle_key('/', 0);
    window.handle_key('9', 0);
    window.update();
    EXPECT_EQ(name, "9");
}

TEST_F(GetSaveName, TheNameOfAnExistingGameAsksWhetherToReplaceIt) {
    write_save_file(save_file_path("Boat"), "old");
    std::string name = "Boat";
    GetSaveNameInteraction declined(&name);
    // Choosing Cancel returns to editing: the name is unchanged and typing still edits it.
    EXPECT_EQ(confirm_and_answer(declined, true), 0);
    EXPECT_EQ(name, "Boat");
    declined.handle_key('s', 0);
    declined.update();
    EXPECT_EQ(name, "Boats");

    name = "Boat";
    GetSaveNameInteraction replaced(&name);
    EXPECT_EQ(confirm_and_answer(replaced, false), 1);
}

TEST_F(GetSaveName, EscapeCancels) {
    std::string name = "Boat";
    GetSaveNameInteraction window(&name);
    window.handle_key(0, SDLK_ESCAPE);
    EXPECT_EQ(window.update(), -1);
    // Once cancelled, later keys do not change the result.
    window.handle_key(0, SDLK_RETURN);
    EXPECT_EQ(window.update(), -1);
}

} // namespace
} // namespace corvane::tessera
