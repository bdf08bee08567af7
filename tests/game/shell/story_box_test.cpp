/*
 * Tests for the story boxes. mark_speech wraps quoted speech in colour markup. A StoryBox types
 * its text one character per input step, then waits, and a timed box closes on its own; story_box
 * and story_box_menu run such boxes through the interaction loop. Each TEST_F drives the
 * ui_fixture's hand-set clock and keyboard: press and release push key events, step advances
 * input, and the following update is checked. The skip test opens the boxes from inside a runner
 * Interaction whose draw moves the clock and presses Escape, so the box runs in a real loop.
 */
#include "game/shell/story_box.h"

#include "game/shell/interaction.h"

#include "ui_fixture.h"

#include <string>

namespace corvane::tessera {
namespace {

using StoryBoxes = test::ui_fixture;

TEST(StoryBoxMarkup, QuotationsTakeTheSpeakersColour) {
    const struct {
        std::string text;
        int colour;
        std::string marked;
    } cases[] = {
        {"\"Hi,\" she said.", 0x00ff00, "{00ff00:\"Hi,\"} she said."},
        {"a \"b", 0xABCDEF, "a {abcdef:\"b"},
        // Only the low 24 bits count, so the markup stays six digits.
        {"\"x\"", 0x1ff0000, "{ff0000:\"x\"}"},
        {"\"x\"", -1, "{ffffff:\"x\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mark_speech(c.text, c.colour), c.marked);
}

TEST_F(StoryBoxes, TypesOneCharacterAStepThenWaits) {
    StoryBox box("abcdefghij", 0xffffff, false, nullptr);
    for (int i = 1; i <= 10; ++i) {
        step();
        EXPECT_EQ(box.update(), 0);
        // The test expects shown to equal the step count while typing, and 0 once the tenth
        // character is out and the box waits.
        EXPECT_EQ(box.shown, i == 10 ? 0 : i);
    }
    EXPECT_EQ(box.phase, StoryBox::waiting);
}

TEST_F(StoryBoxes, AHeldKeyKeepsTyping) {
    StoryBox box("ab", 0xffffff, false, nullptr);
    // With x held, the box stays typing for five steps, though only two characters need typing.
    // One step after release it waits, and a further step with no new press leaves it waiting.
    press(SDLK_x);
    for (int i = 0; i < 5; ++i) {
        step();
        box.update();
    }
    EXPECT_EQ(box.phase, StoryBox::typing);
    release(SDLK_x);
    step();
    box.update();
    EXPECT_EQ(box.phase, StoryBox::waiting);
    step();
    EXPECT_EQ(box.update(), 0);
    EXPECT_EQ(box.phase, StoryBox::waiting);
}

TEST_F(StoryBoxes, ATimedBoxClosesAfterTwiceItsLengthAndMore) {
    StoryBox box("abcdefghij", 0xffffff, true, nullptr);
    while (box.phase == StoryBox::typing) {
        step();
        box.update();
    }
    int waiting_steps = 0;
    while (box.phase == StoryBox::waiting) {
        step();
        box.update();
        ++waiting_steps;
    }
    // For ten characters the test expects exactly 148 steps in waiting before the next update
    // returns 1 and closes the box.
    EXPECT_EQ(waiting_steps, 148);
    step();
    EXPECT_EQ(box.update(), 1);
}

TEST_F(StoryBoxes, TheMenuActionSkips) {
    int steps = 0;
    bool closed = true;
    int chosen = 99;
    // Pressed while typing, released a few steps later.
    const auto tick = [&] {
        // Each draw of the runner moves the clock 20 ticks. Escape goes down on the second draw,
        // while the long text is still typing, and up on the fourth.
        now += 20;
        if (++steps == 2)
            press(SDLK_ESCAPE);
        if (steps == 4)
            release(SDLK_ESCAPE);
    };
    class runner : public Interaction {
    public:
        std::function<void()> tick;
        std::function<void()> body;
        void draw() const override { tick(); }
        int update() override {
            body();
            return 1;
        }
    } outer;
    outer.tick = tick;
    outer.body = [&] { closed = story_box("A long text that is still being typed.", 0xff0000, false, nullptr); };
    // Running outer calls its update, which opens the box in body; the runner's draw under the box
    // calls tick, so tick paces the nested loop.
    outer();
    EXPECT_FALSE(closed);
    // Resetting the step count makes Escape land on the same steps for the menu box, and clearing
    // tiles leaves only the menu's own draws to check.
    steps = 0;
    tiles.clear();
    outer.body = [&] { chosen = story_box_menu("A long text still typing.", {"yes", "no"}, 0xff0000, nullptr); };
    outer();
    // Escape while typing makes story_box_menu return -1, as story_box returns false.
    EXPECT_EQ(chosen, -1);
    // The choices never showed: no cursor was drawn.
    for (const test::tile_draw& t : tiles)
        EXPECT_NE(std::get<0>(t), "misc16x16");
}

TEST_F(StoryBoxes, AMenuBoxReturnsTheChoice) {
    StoryBoxMenu box("Go?", {"yes", "no"}, 0xff0000, nullptr);
    // The menu box's height is its text's height plus its choice list's height.
    EXPECT_EQ(box.height, box.text.get_height() + box.choices.get_height());
    while (box.phase == StoryBox::typing) {
        step();
        box.update();
    }
    // Down moves the selection to the second choice. The update with x still held returns 0, and
    // the one after release returns 2, that choice's index plus one.
    press(SDLK_DOWN);
    step();
    EXPECT_EQ(box.update(), 0);
    release(SDLK_DOWN);
    press(SDLK_x);
    step();
    EXPECT_EQ(box.update(), 0);
    release(SDLK_x);
    step();
    EXPECT_EQ(box.update(), 2);
}

} // namespace
} // namespace corvane::tessera
