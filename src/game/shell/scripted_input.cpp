/*
 * Builds SDL events from a script of numbered steps and replays them into SDL's event queue, one
 * step per call. parse turns each line into a step and a zeroed event, filled in by the key, text
 * or quit reader, and sorts the entries by step. get parses the file once. push_next_step advances
 * a step counter and pushes the entries whose step it reaches.
 */
#include "game/shell/scripted_input.h"

#include "util/log.h"

#include <SDL.h>

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace corvane::tessera {
namespace {

const char variable[] = "TESSERA_TEST_INPUT";

std::optional<int> read_step(const std::string& word) {
    try {
        const int step = boost::lexical_cast<int>(word);
        // Zero, negative numbers and words that are not a whole integer, such as "3x", are
        // rejected.
        return step > 0 ? std::optional<int>(step) : std::nullopt;
    } catch (const boost::bad_lexical_cast&) {
        return std::nullopt;
    }
}

std::optional<Uint16> read_modifier(const std::string& word) {
    if (word == "alt")
        return KMOD_LALT;
    if (word == "ctrl")
        return KMOD_LCTRL;
    if (word == "shift")
        return KMOD_LSHIFT;
    if (word == "gui")
        return KMOD_LGUI;
    return std::nullopt;
}

bool read_key(std::istringstream& words, bool down, SDL_Event& event) {
    std::string name;
    if (!(words >> name))
        return false;
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN)
        return false;
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // Every word after the key must be a modifier. One unknown word rejects the whole line, and
    // modifiers add up, so "down X ctrl shift" holds both.
    for (std::string word; words >> word;) {
        const std::optional<Uint16> modifier = read_modifier(word);
        if (!modifier)
            return false;
        event.key.keysym.mod |= *modifier;
    }
    return true;
}

bool read_text(std::istringstream& words, SDL_Event& event) {
    std::string text;
    std::getline(words >> std::ws, text);
    // The text must leave at least one byte of the buffer spare: parse's memset zeroed it, and
    // that zero ends the copied string.
    if (text.empty() || text.size() >= sizeof(event.text.text))
        return false;
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, text.data(), text.size());
    return true;
}

bool read_event(std::istringstream& words, SDL_Event& event) {
    std::string kind;
    words >> kind;
    if (kind == "down" || kind == "up")
        return read_key(words, kind == "down", event);
    if (kind == "text")
        return read_text(words, event);
    if (kind == "quit") {
        event.type = SDL_QUIT;
        return true;
    }
    return false;
}

} // namespace

std::vector<scripted_input::entry> scripted_input::parse(const std::string& text) {
    std::vector<entry> entries;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a '#' in the first column makes a comment; a line such as "  # note" is parsed,
        // then logged and skipped.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string step_word;
        words >> step_word;
        entry e;
        // Braces set only the union's first member; the rest must be zero too.
        std::memset(&e.event, 0, sizeof e.event);
        const std::optional<int> step = read_step(step_word);
        if (!step || !read_event(words, e.event)) {
            log_error("Scripted input line %s skipped: %s", number, line);
            continue;
        }
        e.step = *step;
        entries.push_back(e);
    }
    // A stable sort keeps the file order of entries that share a step, so their events are pushed
    // in that order.
    std::stable_sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.step < b.step; });
    return entries;
}

scripted_input& scripted_input::get() {
    static scripted_input script([] {
        const char* const file = std::getenv(variable);
        if (!file || !*file)
            return std::vector<entry>();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            log_error("Cannot read the scripted input file %s", file);
            return std::vector<entry>();
        }
        std::ostringstream text;
        text << in.rdbuf();
        return parse(text.str());
    }());
    return script;
}

void scripted_input::push_next_step() {
    // Once every entry is pushed, the counter stops advancing. This relies on the entries being
    // sorted by step: with steps 2, 2 and 5, the second call pushes two events, the third and
    // fourth push none, and the fifth pushes one.
    if (next == entries.size())
        return;
    ++step;
    for (; next < entries.size() && entries[next].step == step; ++next) {
        SDL_Event event = entries[next].event;
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    }
}

} // namespace corvane::tessera
