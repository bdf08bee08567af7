/*
 * Reads and writes section "display" of the settings file. Each loader overwrites its field only
 * when its key yields a usable value, so the caller's values stand in for missing keys. Saving
 * sets three keys, and each set rewrites the file.
 */
#include "game/shell/display_settings.h"

#include "game/shell/display.h"
#include "game/shell/settings_file.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <string>

namespace corvane::tessera {

namespace {

const char section_name[] = "display";
const char window_target[] = "window";
const char full_screen_target[] = "full screen";
constexpr int largest_scale = 4;

void load_driver(const ConfigSection& section, brightloom::display_settings& settings) {
    const std::string driver = section.get("driver");
    if (!driver.empty()) {
        settings.driver = driver;
        return;
    }
    const std::string open_gl = section.get("open_gl");
    if (!open_gl.empty())
        settings.driver = open_gl == "on" ? "opengl2" : "sdl";
}

void load_scale(const ConfigSection& section, brightloom::display_settings& settings) {
    int scale = 0;
    try {
        // An absent key gives an empty text that fails the cast and changes nothing.
        scale = boost::lexical_cast<int>(section.get("scale"));
    } catch (const boost::bad_lexical_cast&) {
        return;
    }
    // The scale is clamped, so "9" gives 2560 x 1920 and "0" gives 640 x 480.
    settings.set_dimensions(screen_size * std::clamp(scale, 1, largest_scale));
}

void load_target(const ConfigSection& section, brightloom::display_settings& settings) {
    const std::string target = section.get("target");
    // Any value other than "window" means full screen.
    if (!target.empty())
        settings.full_screen = target != window_target;
}

} // namespace

void load_display_settings(brightloom::display_settings& settings) {
    const ConfigSection& section = get_config_section(section_name);
    load_driver(section, settings);
    load_scale(section, settings);
    load_target(section, settings);
}

void save_display_settings(const brightloom::display_settings& settings) {
    ConfigSection& section = get_config_section(section_name);
    section.set("driver", settings.driver);
    section.set("target", settings.full_screen ? full_screen_target : window_target);
    // The scale is the width over 640, so 1920 x 1440 saves "3".
    section.set("scale", std::to_string(settings.get_dimensions().x / screen_size.x));
}

} // namespace corvane::tessera
