#pragma once

namespace corvane::tessera {

// A screen of the game, run by a fixed-step loop: update advances it by one 20 ms step,
// draw shows it at a fraction (0-256) of the way to the next step. Running a screen from
// another's update nests its loop there, so a dialog is a call that returns its result.
// A derived screen overrides update and at least one of the two draws.
class Interaction {
public:
    // character is a typed code point (key 0), or 0 for a key press with its keycode.
    virtual void handle_key(int character, int key);
    virtual ~Interaction() = default;
    virtual void draw() const;
    virtual void draw(int fraction) const;
    // 0 keeps the screen running; anything else ends it and is the result of running it.
    virtual int update() = 0;

    // Runs the screen on top of the interaction stack until update returns non-zero.
    int operator()();

    // Draws the top screen once and presents the picture.
    static void render();
    // The time of the last update step, shared by every screen.
    static unsigned& last_time();
    static int get_fps();

    // Draws what lies beneath this screen: the one below it on the stack, black at the
    // bottom, or the top screen when this one is not running.
    void draw_background() const;

private:
    int run_steps();
};

} // namespace corvane::tessera
