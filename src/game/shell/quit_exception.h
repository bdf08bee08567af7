#pragma once

namespace corvane::tessera {

// Thrown for a request to leave the game (window closed, a termination signal, Command+Q,
// Alt+F4); it unwinds every running screen to the game's main function.
class quit_exception {
public:
    // Set on the way out when the running game it interrupted could not be saved.
    bool game_unsaved = false;
};

// Runs work; when it fails, report() logs which stage failed before the failure passes on.
// A quit request is no failure: it passes on unreported.
template <typename Work, typename Report> void reporting_failures(Work&& work, Report&& report) {
    try {
        work();
    } catch (const quit_exception&) {
        throw;
    } catch (...) {
        report();
        throw;
    }
}

} // namespace corvane::tessera
