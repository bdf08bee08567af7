/*
 * Plays a cutscene script one step per update: update handles the keys, then run_step reads and
 * executes script lines until one sets a wait, and update_world scrolls the view and updates every
 * object and the speech bubbles. draw shows the room, or the objects and bubbles on black when no
 * room is set, and then the hint and the centred text lines. The constructor keeps the current
 * level and the destructor clears the objects and puts that level back. In test mode, rewind
 * restarts the script stream and kills the actors.
 */
#include "game/actors/cutscene_interaction.h"

#include "game/actors/cutscene_entity.h"
#include "game/shell/display.h"
#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/speech_bubble.h"

#include <cstdint>

namespace corvane::tessera {

namespace {

constexpr unsigned int hint_ms = 1000;
constexpr int hint_y = 456;

} // namespace

CutsceneInteraction::CutsceneInteraction(const std::string& script_text, bool test_mode_)
    : script(script_text), font(get_font("VeraSeBd.ttf", 16)), saved_level(game::get_level()),
      test_mode(test_mode_) {}

CutsceneInteraction::~CutsceneInteraction() {
    game::clear_objects();
    game::set_level(saved_level);
}

int CutsceneInteraction::update() {
    // Any key shows the skip hint for one second, but only while no bubble is up and the menu key
    // is not held. hint_until keeps the tick value as an int, and draw_texts compares it by
    // wrapping difference.
    if (Input::get_strike(Input::any) && game::speech_bubbles.empty() && !Input::get(Input::menu))
        hint_until = int(game_clock::ticks() + hint_ms);
    // The menu action gives the same result as a script that has finished outside test mode.
    if (Input::get_strike(Input::menu))
        return 1;
    if (test_mode)
        handle_test_keys();
    // A pause stops the script and the world, but the menu and test keys above still work.
    if (paused)
        return 0;
    run_step();
    if (!finished)
        return 0;
    // In test mode the end holds as a pause, and rewind clears it.
    if (test_mode) {
        paused = true;
        return 0;
    }
    return 1;
}

void CutsceneInteraction::handle_test_keys() {
    if (Input::get_strike(Input::jump))
        paused = !paused;
    if (Input::get_strike(Input::fire))
        rewind();
}

// Plays the script again from its start; after the end, the end is forgotten too.
void CutsceneInteraction::rewind() {
    // getline at the end set eof and fail, and a failed stream would ignore the seek, so the flags
    // are cleared first.
    script.clear();
    script.seekg(0);
    // Actors are only marked dead here.
    for (const ptr<entity>& o : game::get_objects())
        o->alive = false;
    wait_steps = scroll_dx = scroll_dy = frame = 0;
    game::set_level(nullptr);
    text_lines.clear();
    // Only a pause that the end caused is lifted; a pause from jump stays.
    if (finished)
        paused = false;
    finished = false;
}

void CutsceneInteraction::run_step() {
    game::set_view(game::view_x, game::view_y);
    // While a wait runs, no lines are read; time passes and the world moves.
    if (wait_steps != 0) {
        count_down();
        update_world();
        return;
    }
    for (;;) {
        // While a bubble is up and the script waits for speech, no line is read, but the frame and
        // the world still advance.
        if (wait_for_speech && !game::speech_bubbles.empty()) {
            ++frame;
            break;
        }
        std::string line;
        // The end of the script, or a false result from execute, ends the cutscene without a world
        // update in this step.
        if (!std::getline(script, line) || !execute(line)) {
            finished = true;
            return;
        }
        // The step that sets a wait uses it at once. With "wait 3", this step counts 3 to 2 and
        // two more steps count to 0, so three updates pass before the next line runs.
        if (wait_steps != 0) {
            count_down();
            break;
        }
    }
    update_world();
}

// A negative wait never runs out: only the menu action ends the cutscene then.
void CutsceneInteraction::count_down() {
    // frame counts only steps where time passes, and draw_scene hands it to the view.
    ++frame;
    if (wait_steps > 0)
        --wait_steps;
}

void CutsceneInteraction::update_world() {
    // The scroll applies on every step until a command changes it.
    game::move_view(scroll_dx, scroll_dy);
    for (const ptr<entity>& o : game::get_objects()) {
        o->preupdate();
        o->update();
    }
    game::update_speech_bubbles();
    if (game::speech_bubbles.empty())
        wait_for_speech = false;
}

void CutsceneInteraction::draw(int fraction) const {
    draw_scene(fraction);
    draw_texts();
}

// The room draws its layers, doors, actors and bubbles; without one they go on black.
void CutsceneInteraction::draw_scene(int fraction) const {
    game::view v = game::get_view(fraction);
    // Actors animate by the cutscene's own step count.
    v.frame = frame;
    if (const std::shared_ptr<Level> room = game::get_level()) {
        room->draw(v);
        return;
    }
    // A black 640 by 480 bar.
    display::draw_bar(0, 0, 640, 480, 0);
    game::draw_objects(v);
    game::draw_speech_bubbles(v);
}

void CutsceneInteraction::draw_texts() const {
    // The signed difference keeps working when the tick counter wraps. With hint_until 5000 and
    // ticks 4500, it is -500 and the hint shows.
    if (std::int32_t(game_clock::ticks() - std::uint32_t(hint_until)) <= 0)
        font->draw_string(320 - font->get_string_width(hint) / 2, hint_y, hint, 0xFFFFFFFF);
    const int line_height = font->get_line_skip();
    // Centres the block on y 240. Three lines of 20 pixels give a top of 210, and the lines fall
    // at 210, 230 and 250.
    const int top = 240 - line_height * int(text_lines.size()) / 2;
    for (std::size_t k = 0; k < text_lines.size(); ++k)
        font->draw_string(320 - font->get_string_width(text_lines[k]) / 2, top + line_height * int(k), text_lines[k],
                          0xFFFFFFFF);
}

} // namespace corvane::tessera
