/*
 * Runs the game from process start to shut-down. game_main wraps run_game and turns each kind of
 * exception into an exit code. run_game reads the command line, then opens the media library, data
 * files, input, display and sound in that order as locals, so they close in reverse. It then runs
 * the cutscene, save-game or intro start. The music stress test's pause goes through a replaceable
 * function so that tests can skip the sleeping.
 */
#include "game/app/game_main.h"

#include "game/app/command_line_start.h"
#include "game/app/intro_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/display_settings.h"
#include "game/shell/input.h"
#include "game/shell/quit_exception.h"
#include "game/shell/sdl_system.h"
#include "game/sound/music.h"
#include "game/sound/sound_system.h"
#include "game/world/game.h"
#include "game/world/cutscene.h"
#include "game/world/ui_tile_drawer.h"

#include "brightloom/display.h"
#include "core/user_dir.h"
#include "util/command_line.h"
#include "util/exception.h"
#include "util/log.h"
#include "util/project_config.h"

#include <SDL.h>

#include <array>
#include <exception>
#include <string>

namespace corvane::tessera {
namespace {

constexpr int stress_passes = 32;
// Passes from this one on pause and poll the input.
constexpr int first_waiting_pass = 17;
constexpr unsigned int stress_pause_ms = 1000;

// Function-local static so that set_stress_test_delay can replace it before any stress test runs.
std::function<void(unsigned int)>& stress_test_delay() {
    static std::function<void(unsigned int)> delay = [](unsigned int ms) { SDL_Delay(ms); };
    return delay;
}

} // namespace

std::string get_base_folder() {
    // SDL_GetBasePath returns a string that must be released with SDL_free; null means SDL cannot
    // name a folder.
    char* const base = SDL_GetBasePath();
    if (!base)
        return {};
    std::string folder(base);
    SDL_free(base);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

namespace {

const std::string& window_title() {
    // Built once on first use and reused.
    static const std::string title = std::string(project_config::project_title) + " v" + get_version_string();
    return title;
}

// Closes the input when the game leaves, after the display has gone.
class input_guard {
public:
    input_guard() { Input::open(); }
    ~input_guard() {
        log_info("Shutting down input...");
        Input::close();
        log_info("Input successfully shut down.");
    }
    input_guard(const input_guard&) = delete;
    input_guard& operator=(const input_guard&) = delete;
};

// The engine's display for the game's drawing functions, which let go of it before it closes.
class game_window {
public:
    game_window() = default;
    // The destructor body runs before the engine member is destroyed, so the drawing code lets go
    // of the display while it still exists.
    ~game_window() { display::detach(); }
    game_window(const game_window&) = delete;
    game_window& operator=(const game_window&) = delete;

    brightloom::display engine;
};

void run_music_stress_test() {
    log_info("Stress testing music...");
    static const std::array<const char*, 4> songs = {"main", "guild", "tunnels", "rain"};
    // 32 passes cycle through the four songs. Passes 0–16 switch songs back to back; passes 17–31
    // each pause 1000 ms and poll the input. Pass 31 ends on "rain".
    for (int pass = 0; pass < stress_passes; ++pass) {
        music::play(music::get(songs[pass % songs.size()]));
        if (pass < first_waiting_pass)
            continue;
        stress_test_delay()(stress_pause_ms);
        Input::update(nullptr, false);
    }
    music::stop();
    log_info("Finished stress tests.");
}

void run_start(const command_line_start& start) {
    switch (start.mode) {
    case command_line_start::cutscene:
        play_cutscene(start.name, true);
        break;
    case command_line_start::save_game:
        skip_intro(start.name);
        break;
    default:
        run_intro();
        break;
    }
}

// The starting settings: screen_size, the opengl2 driver and full screen, before
// load_display_settings is applied to them.
brightloom::display_settings default_display_settings() {
    brightloom::display_settings settings(screen_size.x, screen_size.y);
    settings.driver = "opengl2";
    settings.full_screen = true;
    return settings;
}

// Everything from the media library's start to the shut-down; the members end in reverse.
void run_game(const std::vector<std::string>& args, const std::string& engine_user_dir,
              const std::string& resource_folder) {
    // The resource prefix and the user folder are set first, before the data files are opened and
    // before anything reads from the user folder.
    path_prefix = resource_folder;
    const command_line_start start = read_command_line(args, engine_user_dir);
    get_user_dir() = start.user_dir;
    log_info("In main");
    const sdl_system sdl;
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_JoystickEventState(SDL_ENABLE);
    open_data_files(path_prefix);
    const std::string& title = window_title();
    // Declared before the window, so the display is detached and destroyed before the input
    // closes.
    const input_guard input;
    game_window window;
    brightloom::display_settings settings = default_display_settings();
    load_display_settings(settings);
    log_info("display settings loaded.");
    display::init(settings);
    window.engine.set_title(title);
    install_ui_tiles();
    // Last to start, so it is the first to shut down.
    const sound_system sound;
    if (start.stress_test)
        run_music_stress_test();
    run_start(start);
    log_info("Shutting down...");
}

} // namespace

void set_stress_test_delay(std::function<void(unsigned int)> delay) {
    // An empty function restores the real SDL_Delay pause.
    stress_test_delay() = delay ? std::move(delay) : [](unsigned int ms) { SDL_Delay(ms); };
}

int inner_main() {
    const std::vector<std::string> args = get_command_line_args();
    return game_main(args, corvane::get_user_dir(), get_base_folder());
}

int game_main(const std::vector<std::string>& args, const std::string& engine_user_dir,
              const std::string& resource_folder) {
    int result = 0;
    try {
        run_game(args, engine_user_dir, resource_folder);
    } catch (const quit_exception& quit) {
        // A quit is a normal end, exit code 0, unless it left the game unsaved.
        if (quit.game_unsaved) {
            log_error("The game was left without its last save.");
            result = 1;
        }
    } catch (const corvane::error& e) {
        // Logged as the engine writes its errors, but a failure all the same.
        e.log(log_level::error);
        result = 1;
    } catch (const std::exception& e) {
        log_error("%s", e.what());
        result = 1;
    } catch (...) {
        log_error("<Unknown exception>");
        result = 1;
    }
    // Logged at error level on every path, success included.
    log_error("Returning from main...");
    return result;
}

} // namespace corvane::tessera
