// Reads arbitrary bytes as the settings file "config" from disk, then hands every value
// the game reads from it to its reader: the display settings, the controller and the key
// and button bindings (with two game pads of one name attached), the sound switches and
// the highest chapter reached. Loading must leave the file either as it was or in the
// written form of what it read; every reader must take any text without failing and give
// a value of its own range.
//
// The files live in a folder of this process under /dev/shm where there is one (else the
// temporary folder): the game's settings file is rewritten at every change.
#include "brightloom/display_settings.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/display_settings.h"
#include "game/shell/input.h"
#include "game/shell/settings_file.h"
#include "game/sound/sound_settings.h"
#include "game/sound/sound_state.h"

#include "fuzz_support.h"
#include "support/virtual_pad.h"
#include "tile_cache_media.h"

#include <SDL.h>
#include <boost/filesystem.hpp>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

using namespace corvane;
using namespace corvane::tessera;
using corvane::fuzz::expect;

namespace {

// Every (section, key) the game reads.
const std::pair<const char*, const char*> read_keys[] = {
    {"general", "max_chapter"}, {"general", "controller"}, {"audio", "effects"},  {"audio", "music"},
    {"display", "show_fps"},    {"display", "driver"},     {"display", "scale"},  {"display", "target"},
    {"display", "open_gl"},     {"keyboard", "left"},      {"keyboard", "right"}, {"keyboard", "up"},
    {"keyboard", "down"},       {"keyboard", "fire"},      {"keyboard", "jump"},  {"keyboard", "select"},
    {"keyboard", "inventory"},  {"keyboard", "menu"},      {"joystick", "fire"},  {"joystick", "jump"},
    {"joystick", "select"},     {"joystick", "inventory"}, {"joystick", "menu"},
};

boost::filesystem::path folder;

std::string file_text(const boost::filesystem::path& file) {
    std::ifstream in(file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An optional sign and decimal digits, nothing else, within 32 bits.
std::optional<int> whole_int(std::string text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.erase(0, 1);
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string setting(const char* section, const char* key) {
    return get_config_section(section).get(key);
}

// The file on disk loads as the game loads it, and is left whole or in written form.
void load_from_disk(const std::string& text) {
    const boost::filesystem::path file = folder / "loaded" / "config";
    std::ofstream(file.string(), std::ios::binary | std::ios::trunc) << text;
    settings_file loaded(file.string());
    loaded.section("general");
    settings_file parsed("/nonexistent/settings_consumers_fuzz/config");
    parsed.read(text);
    const std::string after = file_text(file);
    expect(after == text || after == parsed.text());
    for (const auto& [section, key] : read_keys)
        get_config_section(section).set(key, loaded.section(section).get(key));
}

void check_display() {
    brightloom::display_settings settings(screen_size.x, screen_size.y);
    settings.full_screen = true;
    load_display_settings(settings);
    const vector<int, 2> size = settings.get_dimensions();
    const int scale = size.x / screen_size.x;
    expect(scale >= 1 && scale <= 4 && size == screen_size * scale);
    expect(!settings.driver.empty());
    const std::string target = setting("display", "target");
    expect(settings.full_screen == (target.empty() || target != "window"));
    if (const std::optional<int> asked = whole_int(setting("display", "scale")))
        expect(scale == std::clamp(*asked, 1, 4));
}

void check_input() {
    Input::open();
    for (int action = 0; action < Input::bound_action_count; ++action) {
        const std::optional<int> key = whole_int(setting("keyboard", Input::get_action_name(action)));
        expect(Input::get_configured_key(action) == key.value_or(Input::get_builtin_key(action, 0)));
        (void)Input::get_key_name(action);
    }
    for (int action = Input::fire; action < Input::bound_action_count; ++action) {
        const std::string value = setting("joystick", Input::get_action_name(action));
        const int button = Input::get_button(action);
        expect(value.empty() ? button == action - Input::fire : button == whole_int(value).value_or(-1));
    }
    const std::string controller = setting("general", "controller");
    if (controller == "keyboard")
        expect(Input::get_joystick_instance() == -1);
    if (controller.empty())
        expect(Input::get_joystick_instance() != -1);
    Input::close();
    // Opening a pad queues its events; nothing else takes them here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void check_sound() {
    read_sound_settings();
    expect(sound_effects_enabled == (setting("audio", "effects") != "off"));
    expect(music_enabled == (setting("audio", "music") != "off"));
}

void check_chapter() {
    const int chapter = get_max_chapter();
    const std::optional<int> asked = whole_int(setting("general", "max_chapter"));
    expect(chapter == (asked ? std::clamp(*asked, 0, 8) : 0));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_media_for_tile_caches();
    corvane::test::attach_pad("Fuzz Pad");
    corvane::test::attach_pad("Fuzz Pad");
    const boost::filesystem::path shm("/dev/shm");
    folder = (boost::filesystem::is_directory(shm) ? shm : boost::filesystem::temp_directory_path()) /
             ("settings_consumers_fuzz." + std::to_string(getpid()));
    boost::filesystem::create_directories(folder / "loaded");
    get_user_dir() = folder.string();
    std::atexit([] {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    load_from_disk(std::string(reinterpret_cast<const char*>(data), size));
    check_display();
    check_input();
    check_sound();
    check_chapter();
    return 0;
}
