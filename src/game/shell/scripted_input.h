#pragma once

#include <SDL_events.h>

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::tessera {

// Input played from a file, so a walk through the game is the same on any machine. Each
// line is "<step> <event>": "down <key> [alt] [ctrl] [shift] [gui]", "up <key> ...",
// "text <characters>" or "quit", keys by their SDL names ("Escape", "Left", "X"). Steps
// count input steps from 1. Blank lines and lines starting with '#' are skipped; a line
// that reads as none of these is logged and skipped.
class scripted_input {
public:
    struct entry {
        int step = 0;
        SDL_Event event{};
    };

    static std::vector<entry> parse(const std::string& text);

    // Reads the file named by TESSERA_TEST_INPUT, once; nothing when it is unset.
    static scripted_input& get();

    explicit scripted_input(std::vector<entry> entries) : entries(std::move(entries)) {}
    // Counts one input step and pushes that step's events.
    void push_next_step();

private:
    std::vector<entry> entries;
    std::size_t next = 0;
    int step = 0;
};

} // namespace corvane::tessera
