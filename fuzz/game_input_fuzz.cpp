// Plays arbitrary bytes as the player's input: key presses and releases with modifiers,
// typed text (any bytes, broken UTF-8 too), joystick axes and buttons, changed bindings
// and quit requests, taken by the game's input state in update steps and passed on to a
// save-name entry field, which is drawn every step. Only the quit request may leave an
// update step, always when one was made; the actions must agree with each other, the
// field must keep its text within its length and filter, and finish only when valid.
//
// Input: a list of operations, each a byte and its operands (see play below).
#include "brightloom/bitmap.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/full_screen_toggle.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/interaction.h"
#include "game/shell/quit_exception.h"
#include "game/shell/text_input.h"
#include "game/world/save_game_file.h"

#include "fuzz_support.h"
#include "tile_cache_media.h"

#include <SDL.h>
#include <boost/filesystem.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

using namespace corvane;
using namespace corvane::tessera;
using corvane::fuzz::expect;

// Counts the full-screen switches the input asks for; the display itself is not opened here.
namespace corvane::tessera::display {
namespace {
int full_screen_toggles = 0;
}
void toggle_full_screen() {
    ++full_screen_toggles;
}
} // namespace corvane::tessera::display

namespace {

constexpr int max_name_length = 32;

// Keys with a meaning to the input or the field; other selectors are keycodes themselves.
constexpr std::array<SDL_Keycode, 24> named_keys = {
    SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_DELETE, SDLK_HOME,   SDLK_END, SDLK_LEFT,
    SDLK_RIGHT,  SDLK_UP,       SDLK_DOWN,   SDLK_q,         SDLK_F4,     SDLK_a,      SDLK_x,   SDLK_z,
    SDLK_SPACE,  SDLK_TAB,      SDLK_LALT,   SDLK_LCTRL,     SDLK_KP_4,   SDLK_PAGEUP, SDLK_F1,  SDLK_9};

constexpr std::array<Uint16, 6> modifiers = {KMOD_LALT, KMOD_RALT,  KMOD_LGUI,
                                             KMOD_RGUI, KMOD_LCTRL, KMOD_LSHIFT};

class bytes {
public:
    bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    std::uint8_t next() {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    std::int32_t next_int() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(next()) << (8 * i);
        return std::int32_t(value);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

SDL_Keycode next_key(bytes& in) {
    const std::uint8_t selector = in.next();
    if (selector < named_keys.size())
        return named_keys[selector];
    return selector == 0xFF ? in.next_int() : SDL_Keycode(selector);
}

Uint16 next_modifiers(bytes& in) {
    const std::uint8_t bits = in.next();
    Uint16 mod = KMOD_NONE;
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        if (bits & (1u << i))
            mod |= modifiers[i];
    return mod;
}

bool is_bound(int key) {
    for (int a = 0; a < Input::bound_action_count; ++a) {
        if (Input::get_configured_key(a) == key)
            return true;
        for (int slot = 0; Input::get_builtin_key(a, slot) != -1; ++slot)
            if (Input::get_builtin_key(a, slot) == key)
                return true;
    }
    return false;
}

// The save-name entry as a screen: key presses and typed characters go to the field.
class name_entry : public Interaction {
public:
    name_entry() : field(max_name_length, "", is_save_name_char, is_valid_save_name) {}

    void handle_key(int character, int key) override {
        key_presses += character == 0;
        if (result == 0)
            finish(field.handle_key(character, key));
    }
    int update() override {
        if (result == 0)
            finish(field.update());
        return result;
    }
    void draw() const override { field.draw(16, 16); }

    void check() const {
        expect(field.cursor >= 0 && std::size_t(field.cursor) <= field.text.size());
        expect(field.text.size() <= std::size_t(max_name_length));
        expect(std::all_of(field.text.begin(), field.text.end(), is_save_name_char));
    }

    TextInput field;
    int result = 0;
    // Every key-down reaches the screen, bound or not, with no character.
    int key_presses = 0;

private:
    void finish(int r) {
        expect(r == -1 || r == 0 || r == 1);
        expect(r != 1 || is_valid_save_name(field.text));
        result = r;
    }
};

// What the events pushed since the last step should do to it.
struct expected_step {
    bool may_quit = false;
    int toggles = 0;
    int key_downs = 0;
};

void push(SDL_Event& event) {
    SDL_PushEvent(&event);
}

void push_key(bool down, SDL_Keycode sym, Uint16 mod, expected_step& expected) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    if (down) {
        const bool alt = mod & (KMOD_LALT | KMOD_RALT);
        const bool gui = mod & (KMOD_LGUI | KMOD_RGUI);
        expected.may_quit |= (sym == SDLK_q && gui) || (sym == SDLK_F4 && alt);
        expected.toggles += sym == SDLK_RETURN && alt;
        ++expected.key_downs;
    }
    push(event);
}

void push_text(bytes& in) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    const std::size_t length = in.next() % sizeof event.text.text;
    for (std::size_t i = 0; i < length && i + 1 < sizeof event.text.text; ++i)
        event.text.text[i] = char(in.next());
    push(event);
}

void push_axis(bytes& in) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = in.next() % 4;
    event.jaxis.value = Sint16(in.next() | in.next() << 8);
    push(event);
}

void push_button(bool down, bytes& in) {
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = in.next() % 12;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(event);
}

void check_actions() {
    for (int a = 0; a < Input::action_count; ++a)
        expect(Input::get_frame(a) >= 0 &&
               (!Input::get_strike(a) || Input::get_frame(a) == 0 || a >= Input::confirm));
    expect(Input::get(Input::confirm) == (Input::get(Input::inventory) || Input::get(Input::fire)));
    expect(Input::get(Input::cancel) == (Input::get(Input::jump) || Input::get(Input::menu)));
    bool any = false;
    for (int a = 0; a < Input::bound_action_count; ++a)
        any |= Input::get(a);
    expect(Input::get(Input::any) == any);
    expect(Input::get_dx() >= -1 && Input::get_dx() <= 1 && Input::get_dy() >= -1 && Input::get_dy() <= 1);
}

// One update step of the input and the field; false when the player quit.
bool step(name_entry& entry, expected_step& expected, brightloom::bitmap& screen) {
    const int toggles_before = display::full_screen_toggles;
    entry.key_presses = 0;
    try {
        Input::update(&entry, false);
    } catch (const quit_exception&) {
        expect(expected.may_quit);
        return false;
    }
    expect(display::full_screen_toggles - toggles_before == expected.toggles);
    expect(!expected.may_quit && entry.key_presses == expected.key_downs);
    check_actions();
    int unbound = 0;
    for (int key; (key = Input::read_key()) != -1; ++unbound)
        expect(!is_bound(key));
    expect(unbound <= expected.key_downs);
    entry.update();
    entry.check();
    display::attach(screen);
    entry.draw();
    display::detach();
    expected = expected_step();
    return true;
}

void reset_bindings() {
    for (int a = 0; a < Input::bound_action_count; ++a)
        Input::set_configured_key(a, Input::get_builtin_key(a, 0));
    for (int a = Input::fire; a < Input::bound_action_count; ++a)
        Input::set_button(a, a - Input::fire);
    Input::reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Operations: 0 key down (key, modifiers), 1 key up (key), 2 text (length, bytes),
// 3 axis (axis, value), 4 and 5 button down and up (button), 6 an update step,
// 7 a key binding (action, key), 8 a button binding (action, button), 9 a quit request.
void play(bytes& in, brightloom::bitmap& screen) {
    name_entry entry;
    expected_step expected;
    while (!in.empty()) {
        switch (in.next() % 10) {
        case 0: {
            const SDL_Keycode key = next_key(in);
            push_key(true, key, next_modifiers(in), expected);
            break;
        }
        case 1:
            push_key(false, next_key(in), KMOD_NONE, expected);
            break;
        case 2:
            push_text(in);
            break;
        case 3:
            push_axis(in);
            break;
        case 4:
            push_button(true, in);
            break;
        case 5:
            push_button(false, in);
            break;
        case 6:
            if (!step(entry, expected, screen))
                return;
            break;
        case 7: {
            const int action = in.next() % Input::bound_action_count;
            Input::set_configured_key(action, next_key(in));
            break;
        }
        case 8: {
            const int action = Input::fire + in.next() % 5;
            Input::set_button(action, int(in.next() % 12) - 1);
            break;
        }
        case 9: {
            SDL_Event event{};
            event.type = SDL_QUIT;
            push(event);
            expected.may_quit = true;
            break;
        }
        }
    }
    step(entry, expected, screen);
}

// The field's font, "default" at size 16, from an 8x8 font file of every glyph's code.
void add_default_font() {
    const boost::filesystem::path root =
        boost::filesystem::temp_directory_path() / ("game_input_fuzz." + std::to_string(getpid()));
    boost::filesystem::create_directories(root / "fonts");
    std::string glyphs;
    for (int c = 0; c < 256; ++c) {
        glyphs += char(c);
        glyphs.append(7, char(c * 37));
    }
    std::ofstream((root / "fonts" / "default.fnt").string(), std::ios::binary) << glyphs;
    data_files.add_dir_archive(root.string() + "/");
    static const boost::filesystem::path kept = root;
    std::atexit([] {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(kept, ignored);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_media_for_tile_caches();
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    add_default_font();
    // The cursor blinks every 100 ms: each step shows the other phase.
    static std::uint32_t now = 0;
    game_clock::set_tick_source([] { return now += 100; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static brightloom::bitmap screen(640, 64);
    reset_bindings();
    bytes in(data, size);
    play(in, screen);
    return 0;
}
