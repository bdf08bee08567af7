#pragma once

#include "support/temp_folder.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Runs the built game as a player would, in a home of its own: the per-user folder lies
// below the home's "data" folder, the display settings come from the config written there,
// and scripted input plays the keys. Its output goes to files of the home.
class game_process {
public:
    struct outcome {
        // The exit status, or -1 when the program did not exit by itself.
        int status = -1;
        std::string out;
        std::string err;
    };

    explicit game_process(std::string program) : program_(std::move(program)) {}

    // The game's per-user folder and a file in it.
    std::string user_folder() const { return home_.at("data/Corvane/Ilsea's Quest"); }
    std::string user_file(const std::string& name) const { return user_folder() + "/" + name; }
    const temp_folder& home() const { return home_; }

    // Writes the display settings the game reads: a window on the named driver.
    void use_driver(const std::string& driver) const;
    // Lines "<step> <event>" played by the game's input.
    void script(const std::string& lines) const;
    // Starts the game with the arguments after the program's name and waits for its end.
    outcome run(const std::vector<std::string>& args = {}) const { return wait(start(args)); }
    // The same in two halves, for a test that works the game from outside while it runs.
    int start(const std::vector<std::string>& args = {}) const;
    outcome wait(int process) const;
    // Whether a started game has ended, without waiting; it is left for wait().
    static bool has_ended(int process);

private:
    std::string program_;
    temp_folder home_;
};

} // namespace corvane::test
