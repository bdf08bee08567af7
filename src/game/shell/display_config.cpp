/*
 * Runs the display settings screen over one display_config_state kept for the whole run. config
 * loads the file into requested and saved, reads active from the window, and shows requested
 * beside active. Choosing a driver or resolution edits requested and calls try_settings. That
 * reopens the window, asks for confirmation, and then either saves or rolls requested back to
 * saved and reopens. The fps entry writes straight to the settings file.
 */
#include "game/shell/display_config.h"

#include "game/shell/config_section.h"
#include "game/shell/display.h"
#include "game/shell/display_settings.h"
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"
#include "game/shell/settings_file.h"
#include "game/shell/window_interaction.h"

#include "brightloom/display.h"
#include "brightloom/driver.h"

#include <algorithm>
#include <string>

namespace corvane::tessera {
namespace {

// Index 0 is full screen; any index i above 0 is i times the 640 x 480 picture, so index 4 is 2560
// x 1920.
const char* const resolutions[] = {"full screen", "640x480", "1280x960", "1920x1440", "2560x1920"};

void refresh_active() {
    // Without a display object, active keeps its last value.
    if (const brightloom::display* const window = brightloom::display::get_ptr())
        get_display_config_state().active = window->get_settings();
}

std::string resolution_text(const brightloom::display_settings& settings) {
    if (settings.full_screen)
        return "full screen";
    const vector<int, 2> size = settings.get_dimensions();
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// Any value but "on", an absent key included, shows "off".
std::string show_fps_text() { return get_config_section("display").get("show_fps") == "on" ? "on" : "off"; }

// Applies the request and keeps it when the player says so, else goes back.
void try_settings() {
    display_config_state& s = get_display_config_state();
    // The window reopens before the question, so the player judges the new settings on screen.
    display::init(s.requested);
    refresh_active();
    const int answer = run_extended_menu("Use these settings?", menu({"Yes", "No"}, 0));
    // Only answer 0, "Yes", keeps the change; any other answer rolls it back.
    if (answer == 0) {
        s.saved = s.requested;
        save_display_settings(s.requested);
        return;
    }
    s.requested = s.saved;
    display::init(s.requested);
    refresh_active();
}

void choose_rasterizer() {
    display_config_state& s = get_display_config_state();
    const boost::container::vector<std::string> drivers = brightloom::get_drivers();
    const auto found = std::find(drivers.begin(), drivers.end(), s.requested.driver);
    // The current driver is preselected; a driver not in the list starts at the first entry.
    const int initial = found == drivers.end() ? 0 : int(found - drivers.begin());
    const int choice = pulldown_menu(drivers, initial);
    // An out-of-range choice leaves requested as it was and reopens nothing.
    if (choice < 0 || choice >= int(drivers.size()))
        return;
    s.requested.driver = drivers[choice];
    try_settings();
}

void choose_resolution() {
    const int choice = pulldown_menu(boost::container::vector<std::string>(std::begin(resolutions), std::end(resolutions)), 0);
    if (choice < 0 || choice >= int(std::size(resolutions)))
        return;
    brightloom::display_settings& requested = get_display_config_state().requested;
    // Full screen keeps the old dimensions, since init replaces them with the desktop size.
    requested.full_screen = choice == 0;
    if (choice > 0)
        requested.set_dimensions(screen_size * choice);
    try_settings();
}

void toggle_show_fps() {
    ConfigSection& section = get_config_section("display");
    // Any value but "on", an absent key included, becomes "on", and the set writes the file at
    // once.
    section.set("show_fps", section.get("show_fps") == "on" ? "off" : "on");
}

void reset() {
    // After any try_settings, requested equals saved, so this reopens with the confirmed settings.
    display::init(get_display_config_state().requested);
    refresh_active();
}

} // namespace

display_config_state& get_display_config_state() {
    static display_config_state state;
    return state;
}

namespace display {

void config() {
    display_config_state& s = get_display_config_state();
    refresh_active();
    // Keys the file lacks keep the values requested already holds from earlier in the run.
    load_display_settings(s.requested);
    s.saved = s.requested;
    menu entries;
    // The lambdas capture the static state by reference, so every redraw shows the current values.
    entries.add_item(new config_menu_item(
        "Rasterizer:", [&s] { return s.requested.driver; }, [&s] { return s.active.driver; }, choose_rasterizer,
        config_menu_item::true_function));
    entries.add_item(new config_menu_item(
        "Resolution:", [&s] { return resolution_text(s.requested); }, [&s] { return resolution_text(s.active); },
        choose_resolution, config_menu_item::true_function));
    // The same text serves both columns because the frame counter has no separate active value.
    entries.add_item(new config_menu_item("Show fps:", show_fps_text, show_fps_text, toggle_show_fps,
                                          config_menu_item::true_function));
    entries.add_item("Reset", reset, true);
    pulldown_menu(entries);
}

} // namespace display
} // namespace corvane::tessera
