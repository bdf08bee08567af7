#pragma once

#include "game/shell/interaction.h"
#include "game/shell/menu.h"

#include <string>
#include <vector>

namespace corvane::tessera {

// The title screen: the cave scrolling behind the title picture and the version line.
// Any action opens the main menu; F1 opens the help. It ends only through "Quit".
class IntroInteraction : public Interaction {
public:
    // The menu's "Quit": the title screen's result.
    static constexpr int quit = 2;

    void draw() const override;
    int update() override;
};

// The intro cutscene, then the title screen until "Quit".
void run_intro();
// A session from the save file named on the command line, then the title screen; the
// intro and the title screen when the save does not start a session.
void skip_intro(const std::string& file_name);

// The chapter menu: the cutscenes of the chapters reached so far.
void view_chapters();
// The chapter menu as "View" offers it now: "Intro", "Chapter I" to "Chapter VII" and
// "Conclusion", each chapter's entry enabled once the highest chapter reached is that far.
menu chapter_menu();
// The cutscenes the chapter menu's entry plays, in order.
const std::vector<const char*>& chapter_cutscenes(int entry);

} // namespace corvane::tessera
