/*
 * Runs screens in a fixed-step loop over a stack of running interactions. operator() pushes a
 * screen, then alternates one render with the update steps the clock says are due. It pops the
 * screen when update returns non-zero or throws. Steps are 20 ms of game_clock time, measured from
 * the shared last_time, and render draws only the top screen with how far the clock is into the
 * next step. A screen run from another's update nests its own loop on the same last_time, so the
 * outer loop does not replay the time the inner one spent.
 */
#include "game/shell/interaction.h"

#include "game/shell/display.h"
#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/settings_file.h"
#include "game/shell/sound_hooks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

constexpr std::uint32_t step_ms = 20;
constexpr int max_steps_per_render = 8;

std::vector<Interaction*>& stack() {
    static std::vector<Interaction*> running;
    return running;
}

struct frame_counter {
    int this_second = 0;
    int rate = 0;
    std::uint32_t last_render = 0;
    bool rendered = false;
};

frame_counter& frames() {
    static frame_counter counter;
    return counter;
}

// rate is the render count of the last completed clock second. The first render only sets the
// start time; a render at 1005 after one at 990 crosses a second and publishes the count.
void count_frame(std::uint32_t now) {
    frame_counter& f = frames();
    if (!f.rendered)
        f.last_render = now;
    if (now / 1000 != f.last_render / 1000) {
        f.rate = f.this_second;
        f.this_second = 0;
    }
    ++f.this_second;
    f.last_render = now;
    f.rendered = true;
}

// 0 to 256: how far the clock has moved past the last step. Unsigned, so a clock that
// wrapped past 2^32 still measures the distance.
int interpolation(std::uint32_t now) {
    // Capped at one step: 20 ms gives 20 * 64 / 5 = 256 and 10 ms gives 128.
    const std::uint32_t elapsed = std::min(now - Interaction::last_time(), step_ms);
    return int(elapsed * 64 / 5);
}

void draw_fps() {
    if (get_config_section("display").get("show_fps") != "on")
        return;
    get_font("default", 8)->draw_string(8, 464, std::to_string(Interaction::get_fps()), 0x808080ff);
}

bool step_due() {
    return game_clock::ticks() - Interaction::last_time() >= step_ms;
}

// Waits for events while the window is inactive, with the sounds paused; true when it
// waited. The time spent waiting is not caught up.
bool wait_while_inactive(Interaction* interaction) {
    // Sounds pause once on entering; every input update here blocks until an event arrives.
    bool paused = false;
    while (!game_clock::window_active()) {
        if (!paused)
            pause_sounds();
        paused = true;
        Input::update(interaction, true);
        // Keeps the clock's start at now, so the inactive time never counts as steps due.
        Interaction::last_time() = game_clock::ticks();
    }
    return paused;
}

} // namespace

void Interaction::handle_key(int, int) {}

void Interaction::draw() const {
    draw(0);
}

// Each draw defaults to the other, so a screen must override at least one of them.
void Interaction::draw(int) const {
    draw();
}

unsigned& Interaction::last_time() {
    static unsigned clock = game_clock::ticks();
    return clock;
}

int Interaction::get_fps() {
    return frames().rate;
}

void Interaction::render() {
    const std::uint32_t now = game_clock::ticks();
    count_frame(now);
    if (!stack().empty())
        stack().back()->draw(interpolation(now));
    draw_fps();
    display::show_back_buffer();
}

void Interaction::draw_background() const {
    const std::vector<Interaction*>& running = stack();
    // Screens draw their backgrounds through the screen below, which in turn may draw its own, so
    // the stack is painted from the bottom up.
    const auto self = std::find(running.begin(), running.end(), this);
    if (self == running.end()) {
        if (!running.empty())
            running.back()->draw();
        else
            display::draw_bar(0, 0, screen_size.x, screen_size.y, 0);
    } else if (self == running.begin()) {
        display::draw_bar(0, 0, screen_size.x, screen_size.y, 0);
    } else {
        (*(self - 1))->draw();
    }
}

int Interaction::operator()() {
    // Starting from now means the time spent before the screen began never turns into steps due.
    last_time() = game_clock::ticks();
    stack().push_back(this);
    try {
        for (;;) {
            render();
            if (const int result = run_steps()) {
                stack().pop_back();
                return result;
            }
        }
    } catch (...) {
        // Keeps the stack's top correct when an exception such as quit_exception leaves a nested
        // loop.
        stack().pop_back();
        throw;
    }
}

// The steps due since the last one, at most eight; the backlog beyond is dropped.
int Interaction::run_steps() {
    int steps = 0;
    // Stops at 8 steps per render, so a slow update cannot freeze the picture.
    for (; steps < max_steps_per_render && step_due(); ++steps) {
        last_time() += step_ms;
        Input::update(this, false);
        if (wait_while_inactive(this)) {
            // Runs only after an inactive wait, to undo the pause: the display is restored and the
            // sounds resume.
            display::restore();
            unpause_sounds();
        }
        update_sound();
        if (const int result = update())
            return result;
    }
    // After a 300 ms stall, 15 steps are due: 8 run and the clock moves to now, dropping the other
    // 7.
    if (steps == max_steps_per_render)
        last_time() = game_clock::ticks();
    return 0;
}

} // namespace corvane::tessera
