/*
 * Tests scripted_input: parse() turns text lines of "step kind args" into entries ordered by step,
 * and logs each malformed line as an error and drops it. push_next_step() pushes the events of the
 * next step, which the fixture's step() then delivers to Input.
 */
#include "game/shell/scripted_input.h"

#include "game/shell/input.h"
#include "game/shell/quit_exception.h"

#include "support/log_capture.h"
#include "ui_fixture.h"

namespace corvane::tessera {
namespace {

using ScriptedInput = test::ui_fixture;

// Of these lines, the comment and blank lines are skipped and five entries survive. The six errors
// come from step 0, step "x", an unknown key, an unknown modifier, a text line with no text, and
// an unknown kind. Entries sort by step; within step 2 the key comes before the text, as written.
// "\r\n" line ends are accepted.
TEST_F(ScriptedInput, LinesBecomeEventsInStepOrder) {
    corvane::test::log_capture log;
    const auto entries = scripted_input::parse("# a walk\n"
                                               "3 up Escape\r\n"
                                               "\n"
                                               "1 down Escape\n"
                                               "2 down Return alt ctrl\n"
                                               "2 text Ilsea 1\n"
                                               "4 quit\n"
                                               "0 down X\n"
                                               "x down X\n"
                                               "5 down NoSuchKey\n"
                                               "5 down X meta\n"
                                               "5 text\n"
                                               "5 jump\n");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].step, 1);
    EXPECT_EQ(entries[0].event.type, Uint32(SDL_KEYDOWN));
    EXPECT_EQ(entries[0].event.key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(entries[1].event.key.keysym.sym, SDLK_RETURN);
    EXPECT_EQ(entries[1].event.key.keysym.mod, KMOD_LALT | KMOD_LCTRL);
    EXPECT_EQ(entries[2].event.type, Uint32(SDL_TEXTINPUT));
    EXPECT_STREQ(entries[2].event.text.text, "Ilsea 1");
    EXPECT_EQ(entries[3].step, 3);
    EXPECT_EQ(entries[3].event.type, Uint32(SDL_KEYUP));
    EXPECT_EQ(entries[4].event.type, Uint32(SDL_QUIT));
    EXPECT_EQ(log.count(log_level::error), 6u);
}

// The first input_step is step 1, which has no events. Step 2 strikes menu through Escape, step 3
// releases it, step 4's quit throws, and step 5 has nothing left.
TEST_F(ScriptedInput, EachInputStepPushesItsOwnEvents) {
    scripted_input script(scripted_input::parse("2 down Escape\n3 up Escape\n4 quit\n"));
    const auto input_step = [&] {
        script.push_next_step();
        step();
    };
    input_step();
    EXPECT_FALSE(Input::get(Input::menu));
    input_step();
    EXPECT_TRUE(Input::get_strike(Input::menu));
    input_step();
    EXPECT_FALSE(Input::get(Input::menu));
    EXPECT_THROW(input_step(), quit_exception);
    EXPECT_NO_THROW(input_step());
}

} // namespace
} // namespace corvane::tessera
