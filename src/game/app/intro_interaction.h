#pragma once

#include "game/shell/interaction.h"

#include <string>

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

} // namespace corvane::tessera
