/*
 * Covers speech bubbles through their phases: typing one character per update, reading, and
 * closing on keys or by timer. It also checks choice menus that notify a target with the chosen
 * index or -1, a dead speaker's bubble, placement beside an anchor, the frame's pieces, drawing,
 * and saving with reloading, including damaged records. add_bubble puts each bubble into
 * game::speech_bubbles. In these tests update returns 0 while a bubble goes on, 1 once it has
 * finished and left that list, and -1 when its speaker is dead.
 */
#include "game/world/speech_bubble.h"

#include "game/actors/bubble_frame.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "support/test_entity.h"

#include "actor_fixture.h"

#include <boost/make_shared.hpp>

#include <climits>
#include <string>

namespace corvane::tessera {
namespace {

using SpeechBubbles = test::actor_fixture;
using corvane::test::test_entity;

// Every bubble gets notify code 5, which the timed and reload tests expect to see again. It is
// also pushed into game::speech_bubbles, so a finished bubble's removal can be checked.
boost::shared_ptr<speech_bubble> add_bubble(ptr<entity> speaker, const std::string& text, bool timed,
                                            ptr<entity> target = nullptr,
                                            const std::vector<std::string>& choices = {}) {
    auto b = boost::make_shared<speech_bubble>(speaker, 0, 0, text, 0xffffff, timed, target, 5, choices);
    game::speech_bubbles.push_back(b);
    return b;
}

// Steps the bubble until it leaves the phase, returning how many updates that took.
int steps_in_phase(speech_bubble& b, int phase, test::ui_fixture&) {
    int n = 0;
    // The cap of 10000 ends the loop if a bubble never leaves the phase; the count returned is the
    // number of updates made.
    while (b.phase == phase && n < 10000) {
        // Input is refreshed before each update so that keys pressed or released by the test are
        // seen.
        Input::update(nullptr, false);
        b.update();
        ++n;
    }
    return n;
}

TEST_F(SpeechBubbles, TypesOneCharacterAStepThenReads) {
    const auto b = add_bubble(nullptr, "abcdefghij", false);
    EXPECT_EQ(b->get_length(), 10);
    // With ten characters, the i-th update shows i characters and returns 0. The tenth update
    // moves the bubble to reading, with the counter reset to 0.
    for (int i = 1; i < 10; ++i) {
        step();
        EXPECT_EQ(b->update(), 0);
        EXPECT_EQ(b->counter, i);
    }
    step();
    b->update();
    EXPECT_EQ(b->phase, speech_bubble::reading);
    EXPECT_EQ(b->counter, 0);
}

TEST_F(SpeechBubbles, HoldingFireShowsEverythingAndReadingWaitsForAllKeysUp) {
    const auto b = add_bubble(nullptr, "a longer line of text", false);
    // While fire is held, the counter jumps to the full length but the phase stays typing; reading
    // begins only after the key is released.
    press(SDLK_x);
    for (int i = 0; i < 3; ++i) {
        step();
        b->update();
        EXPECT_EQ(b->phase, speech_bubble::typing);
        EXPECT_EQ(b->counter, b->get_length());
    }
    release(SDLK_x);
    step();
    b->update();
    EXPECT_EQ(b->phase, speech_bubble::reading);
    // A new press closes a plain bubble; it leaves the list once the key is up.
    tap(SDLK_x);
    b->update();
    EXPECT_EQ(b->phase, speech_bubble::closing);
    step();
    // Once the key is up, the closing bubble's update returns 1 and it is gone from the list.
    EXPECT_EQ(b->update(), 1);
    EXPECT_TRUE(game::speech_bubbles.empty());
}

TEST_F(SpeechBubbles, ATimedBubbleClosesAfterTwiceItsLengthAndMore) {
    const ptr<test_entity> target(new test_entity(0, 0));
    const auto b = add_bubble(nullptr, "abcdefghij", true, target);
    steps_in_phase(*b, speech_bubble::typing, *this);
    // For ten characters, reading lasts exactly 148 updates. Any key then closes the bubble; it
    // finishes only after the key is released and notifies code 5 with choice 0.
    EXPECT_EQ(steps_in_phase(*b, speech_bubble::reading, *this), 148);
    press(SDLK_LEFT);
    step();
    EXPECT_EQ(b->update(), 0);
    release(SDLK_LEFT);
    step();
    EXPECT_EQ(b->update(), 1);
    EXPECT_TRUE(game::speech_bubbles.empty());
    EXPECT_EQ(target->last_notify_code, 5);
    EXPECT_EQ(target->last_notify_choice, 0);
}

TEST_F(SpeechBubbles, ChoicesNotifyTheIndexOrMinusOne) {
    const ptr<test_entity> target(new test_entity(0, 0));
    auto b = add_bubble(nullptr, "Go?", false, target, {"yes", "no"});
    // The bubble's height adds the choice menu's height to the text layout's.
    EXPECT_EQ(b->get_height(), b->layout.get_height() + b->choice_menu.get_height());
    steps_in_phase(*b, speech_bubble::typing, *this);
    // Down moves the selection from 0 to 1, and fire then confirms it, so the target is notified
    // with choice 1.
    tap(SDLK_DOWN);
    b->update();
    EXPECT_EQ(b->choice_menu.selected, 1);
    step();
    tap(SDLK_x);
    b->update();
    step();
    EXPECT_EQ(b->update(), 1);
    EXPECT_EQ(target->last_notify_choice, 1);

    b = add_bubble(nullptr, "Go?", false, target, {"yes", "no"});
    steps_in_phase(*b, speech_bubble::typing, *this);
    // The cancel key marks the bubble cancelled, and the target is notified with -1.
    tap(SDLK_z);
    b->update();
    EXPECT_TRUE(b->cancelled);
    step();
    b->update();
    EXPECT_EQ(target->last_notify_choice, -1);
}

TEST_F(SpeechBubbles, TheMenuActionClosesWhileTypingOrReading) {
    const ptr<test_entity> target(new test_entity(0, 0));
    // Escape must close the bubble both mid-typing and when reading. The choice is preset to 7, so
    // a -1 afterwards shows that the close notified the target.
    for (const bool typed : {false, true}) {
        target->last_notify_choice = 7;
        const auto b = add_bubble(nullptr, "some words", false, target);
        if (typed)
            steps_in_phase(*b, speech_bubble::typing, *this);
        press(SDLK_ESCAPE);
        step();
        EXPECT_EQ(b->update(), 0);
        EXPECT_EQ(b->phase, speech_bubble::closing);
        step();
        EXPECT_EQ(b->update(), 0) << "held keys keep it";
        release(SDLK_ESCAPE);
        step();
        EXPECT_EQ(b->update(), 1);
        EXPECT_EQ(target->last_notify_choice, -1);
    }
}

TEST_F(SpeechBubbles, ADeadSpeakersBubbleStandsStill) {
    const ptr<test_entity> speaker(new test_entity(0, 0));
    const auto b = add_bubble(speaker, "words", false);
    // With a dead speaker, update returns -1, typing does not advance and the bubble stays in the
    // list.
    speaker->alive = false;
    step();
    EXPECT_EQ(b->update(), -1);
    EXPECT_EQ(b->counter, 0);
    EXPECT_EQ(game::speech_bubbles.size(), 1u);
}

// A 100 x 40 bubble. Beside a speaker at 400,300 it sits at x 400-100 = 300, y 300-16-40 = 244,
// above and to the left. Across x 319 and 320 it changes from right to left, and across y 55 and
// 56 from below (55+16 = 71) to above (56-16-40 = 0). Without a speaker it is centred at 320-50 =
// 270, 240-20 = 220.
TEST(BubblePlacement, BesideTheAnchorTowardsTheMiddle) {
    const struct {
        bool speaker;
        int ax, ay;
        bubble_placement expected;
    } cases[] = {
        {true, 400, 300, {400 - 100, 300 - 16 - 40, bubble_placement::above_left}},
        {true, 100, 300, {100, 300 - 16 - 40, bubble_placement::above_right}},
        {true, 400, 50, {300, 66, bubble_placement::below_left}},
        {true, 319, 55, {319, 71, bubble_placement::below_right}},
        {true, 320, 56, {220, 0, bubble_placement::above_left}},
        {false, 400, 50, {270, 220, bubble_placement::tail_none}},
    };
    for (const auto& c : cases) {
        // The pair 319,55 and 320,56 are the last points on each side of both switches.
        const bubble_placement p = place_bubble(c.speaker, c.ax, c.ay, 100, 40);
        EXPECT_EQ(p.x, c.expected.x) << c.ax << "," << c.ay;
        EXPECT_EQ(p.y, c.expected.y) << c.ax << "," << c.ay;
        EXPECT_EQ(p.tail, c.expected.tail) << c.ax << "," << c.ay;
    }
    // Odd sizes centre with halves rounded towards zero.
    EXPECT_EQ(place_bubble(false, 0, 0, 101, 41).x, 270);
    EXPECT_EQ(place_bubble(false, 0, 0, 101, 41).y, 220);
}

// The expected list fixes the pieces, their order and their flags; tail_of relies on the tail
// being the last two pieces.
TEST(BubbleFrame, EdgesCornersAndTail) {
    // A 12 x 8 box: two top pieces (the second pulled back to end at the edge), one side piece.
    const std::vector<bubble_piece> pieces = bubble_frame(100, 50, 12, 8, bubble_placement::above_left);
    const std::vector<bubble_piece> expected = {
        {1, 100, 42, 0},      {1, 100, 58, 0x80},  {1, 104, 42, 0},    {1, 104, 58, 0x80},
        {1, 92, 50, 0x180},   {1, 112, 50, 0x100}, {0, 92, 42, 0},     {0, 92, 58, 0x80},
        {0, 112, 58, 0xC0},   {0, 112, 42, 0x40},  {2, 104, 66, 0x40}, {3, 104, 58, 0x40},
    };
    EXPECT_EQ(pieces, expected);

    const auto tail_of = [](int kind) {
        const std::vector<bubble_piece> p = bubble_frame(100, 50, 16, 8, kind);
        return std::vector<bubble_piece>(p.end() - 2, p.end());
    };
    EXPECT_EQ(tail_of(bubble_placement::above_right), (std::vector<bubble_piece>{{2, 100, 66, 0}, {3, 100, 58, 0}}));
    EXPECT_EQ(tail_of(bubble_placement::below_left),
              (std::vector<bubble_piece>{{2, 108, 34, 0xC0}, {3, 108, 42, 0xC0}}));
    EXPECT_EQ(tail_of(bubble_placement::below_right),
              (std::vector<bubble_piece>{{2, 100, 34, 0x80}, {3, 100, 42, 0x80}}));
    // A frame without a tail has 2*2+2+4 = 10 pieces.
    EXPECT_EQ(bubble_frame(100, 50, 16, 8, bubble_placement::tail_none).size(), 2u * 2 + 2 + 4);
}

TEST_F(SpeechBubbles, DrawsACentredFramedBoxWithoutASpeaker) {
    const auto b = add_bubble(nullptr, "Hello", false);
    const int w = b->get_width();
    const int h = b->get_height();
    // A bubble without a speaker is centred on 320,240, as place_bubble gives for the tail_none
    // case.
    const int x = 320 - w / 2;
    const int y = 240 - h / 2;
    b->draw(game::get_view(0));
    // The box is black; the top edge's line (rows 5 and 6 of the edge piece) is light.
    EXPECT_EQ(screen.at(x + w - 1, y + h - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(screen.at(x + 1, y - 3) & 0xFFFFFF, 0xF4F1E8u);
    EXPECT_EQ(screen.at(x + 1, y + h + 2) & 0xFFFFFF, 0xF4F1E8u);
    // No tail below the bottom edge.
    EXPECT_NE(screen.at(x + 1, y + h + 9) & 0xFFFFFF, 0xF4F1E8u);
}

TEST_F(SpeechBubbles, ASpeakerOnTheRightGetsTheBubbleOnItsLeft) {
    const ptr<test_entity> speaker(new test_entity(400, 300));
    const auto b = add_bubble(speaker, "Hi", false);
    b->draw(game::get_view(0));
    const int w = b->get_width();
    const int h = b->get_height();
    // Tail root under the bubble's right end, mirrored: its light wall is on the right.
    const int x = 400 - w;
    // Matches the above_left case of place_bubble: the bubble's right end is at the speaker's x,
    // and its bottom is 16 above the speaker.
    const int y = 300 - 16 - h;
    EXPECT_EQ(screen.at(x + w - 1, y + h + 4) & 0xFFFFFF, 0xF4F1E8u);
    EXPECT_EQ(screen.at(x + w - 3, y + h + 4) & 0xFFFFFF, 0u);
}

TEST_F(SpeechBubbles, AFarAwaySpeakersBubbleStaysOffTheScreen) {
    // Huge speaker coordinates and an INT_MAX offset must leave the pixel at the screen's centre
    // as it was.
    const ptr<test_entity> speaker(new test_entity(1 << 27, -(1 << 27)));
    const auto b = add_bubble(speaker, "Far", false);
    b->offset_x = INT_MAX;
    const unsigned int before = screen.at(320, 240);
    b->draw(game::get_view(0));
    EXPECT_EQ(screen.at(320, 240), before);
}

// Writes only the bubble's own record, in a stream tagged "bubble", which the reader must open
// with the same tag.
std::string saved(const speech_bubble& b) {
    std::string out;
    serializer s(out, "bubble");
    b.save(s);
    return out;
}

TEST_F(SpeechBubbles, AReloadedBubbleResumes) {
    const ptr<test_entity> target(new test_entity(3, 4));
    // Timed, with a coloured span in the text and three choices, so that every kind of saved field
    // differs from its default.
    const auto b = add_bubble(nullptr, "Go {ff0000:now}?", true, target, {"yes", "no", "maybe"});
    steps_in_phase(*b, speech_bubble::typing, *this);
    tap(SDLK_DOWN);
    b->update();
    step();
    b->update();
    const std::string bytes = saved(*b);
    deserializer d(bytes, "bubble");
    const speech_bubble back(d);
    EXPECT_EQ(back.text, b->text);
    EXPECT_EQ(back.choices, b->choices);
    EXPECT_EQ(back.phase, speech_bubble::reading);
    EXPECT_EQ(back.counter, b->counter);
    EXPECT_EQ(back.choice_menu.selected, 1);
    EXPECT_EQ(back.notify_code, 5);
    EXPECT_TRUE(back.timed);
    // A null speaker stays null. The target comes back as an object with the same x, 3*8 for one
    // built at 3.
    EXPECT_FALSE(back.speaker);
    ASSERT_TRUE(back.notify_target);
    EXPECT_EQ(back.notify_target->x, 3 * 8);
    EXPECT_EQ(back.get_length(), b->get_length());
}

// A bubble record written field by field, to build damaged ones.
std::string record(int phase, std::uint64_t choice_count, int selected) {
    std::string out;
    serializer s(out, "bubble");
    s << std::string("text");
    s.write_object_ptr(nullptr);
    s.write_object_ptr(nullptr);
    s << 0 << 0 << 0 << phase << 0 << 0 << false << false;
    s.write_unsigned(choice_count);
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(choice_count, 2); ++i)
        s << std::string("c");
    s << selected;
    return out;
}

TEST_F(SpeechBubbles, DamagedRecordsFailOrAreMended) {
    // Phases -1 and 3 must make loading throw.
    for (const int phase : {-1, 3}) {
        const std::string bytes = record(phase, 0, 0);
        deserializer d(bytes, "bubble");
        EXPECT_THROW(speech_bubble{d}, deserializer::error) << phase;
    }
    {
        // A count of a million choices with only two strings present must throw.
        const std::string bytes = record(1, 1000000, 0);
        deserializer d(bytes, "bubble");
        EXPECT_THROW(speech_bubble{d}, deserializer::error);
    }
    // For two choices, a selection of -1, 2 or 99 is mended to 0 instead of failing.
    for (const int selected : {-1, 2, 99}) {
        const std::string bytes = record(1, 2, selected);
        deserializer d(bytes, "bubble");
        const speech_bubble b(d);
        EXPECT_EQ(b.choice_menu.selected, 0) << selected;
    }
}

} // namespace
} // namespace corvane::tessera
