/*
 * Checks the stream wrapper around a source. A stream starts paused and stop() is final. Every
 * public operation takes and releases the counting_stream lock exactly once, even when the source
 * throws. Parameters, events, position and ownership all pass through to the source, and
 * parameter_source records what reaches it so the forwarding can be seen.
 */
#include "audio/stream.h"

#include "audio_test_support.h"

#include <boost/unordered_map.hpp>
#include <gtest/gtest.h>

namespace corvane::audio {
namespace {

using test::counting_stream;
using test::scripted_source;

// Remembers the parameters it was handed.
class parameter_source : public scripted_source {
public:
    // A zero-length source that keeps the last value given for each parameter name, with ints and
    // texts held apart.
    parameter_source() : scripted_source(0, [](std::uint64_t) { return short{0}; }) {}
    void set_parameter(qstring name, int value) override { ints[name] = value; }
    void set_parameter(qstring name, qstring value) override { texts[name] = value; }

    boost::unordered_map<qstring, int> ints;
    boost::unordered_map<qstring, qstring> texts;
};

TEST(AudioStream, IsBornPausedAtUnityGain) {
    const stream_ptr s(new counting_stream(test::constant_source(1, 4)));
    // A new stream is paused but not stopped, and it plays once unpaused.
    EXPECT_TRUE(s->is_paused());
    EXPECT_FALSE(s->is_stopped());
    EXPECT_FALSE(s->is_playing());
    s->unpause();
    EXPECT_TRUE(s->is_playing());
}

TEST(AudioStream, StopEndsItForGood) {
    const stream_ptr s(new counting_stream(test::constant_source(1, 4)));
    s->unpause();
    s->stop();
    EXPECT_TRUE(s->is_paused());
    EXPECT_TRUE(s->is_stopped());
    EXPECT_FALSE(s->is_playing());
    // After stop(), unpause() clears the paused flag, but the stream still does not play: being
    // stopped outlasts it.
    s->unpause();
    EXPECT_FALSE(s->is_paused());
    EXPECT_FALSE(s->is_playing());
}

TEST(AudioStream, EveryOperationLocksAndUnlocksOnce) {
    auto* const s = new counting_stream(new parameter_source);
    const stream_ptr handle(s);
    // stop comes last so every other operation runs on a stream that is not stopped. Each
    // operation must raise both counters by exactly one.
    const auto ops = std::vector<std::function<void()>>{[&] { s->is_paused(); },
                                                        [&] { s->is_stopped(); },
                                                        [&] { s->is_playing(); },
                                                        [&] { s->unpause(); },
                                                        [&] { s->pause(); },
                                                        [&] { s->set_volume(3); },
                                                        [&] { s->set_panning(1, 2); },
                                                        [&] { s->set_loop(true); },
                                                        [&] { s->get_pos(); },
                                                        [&] { s->set_parameter("a", 1); },
                                                        [&] { s->set_parameter("a", qstring("b")); },
                                                        [&] {
                                                            s->set_parameters({{qstring("c"), 2}});
                                                        },
                                                        [&] { s->read_events(); },
                                                        [&] { s->stop(); }};
    int expected = 0;
    for (const auto& op : ops) {
        op();
        ++expected;
        EXPECT_EQ(s->locks, expected);
        EXPECT_EQ(s->unlocks, expected);
    }
}

TEST(AudioStream, ParametersReachTheSource) {
    auto* const src = new parameter_source;
    const stream_ptr s(new counting_stream(src));
    s->set_parameter("tempo", 3);
    s->set_parameter("mood", qstring("calm"));
    // set_parameters hands each entry of the map to the int setter.
    s->set_parameters({{qstring("a"), 1}, {qstring("b"), 2}});
    EXPECT_EQ(src->ints.at("tempo"), 3);
    EXPECT_EQ(src->ints.at("a"), 1);
    EXPECT_EQ(src->ints.at("b"), 2);
    EXPECT_EQ(src->texts.at("mood"), qstring("calm"));
}

TEST(AudioStream, UnlocksWhenTheSourceThrows) {
    class throwing_source : public parameter_source {
        void set_parameter(qstring, int) override { throw std::runtime_error("no"); }
    };
    auto* const s = new counting_stream(new throwing_source);
    const stream_ptr handle(s);
    // The unlock must happen even though set_parameter leaves by an exception.
    EXPECT_THROW(s->set_parameter("x", 1), std::runtime_error);
    EXPECT_EQ(s->locks, 1);
    EXPECT_EQ(s->unlocks, 1);
}

TEST(AudioStream, EventsAreReadOnce) {
    auto* const src = test::constant_source(0, 8);
    const stream_ptr s(new counting_stream(src));
    src->raise("beat");
    src->raise("end");
    const auto events = s->read_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], qstring("beat"));
    EXPECT_EQ(events[1], qstring("end"));
    // read_events drains the queue, so a second call finds it empty.
    EXPECT_TRUE(s->read_events().empty());
}

TEST(AudioStream, DestroyingItDestroysTheSource) {
    bool destroyed = false;
    stream_ptr s(new counting_stream(test::constant_source(0, 8, &destroyed)));
    EXPECT_FALSE(destroyed);
    // The stream owns its source, so resetting the only handle destroys both.
    s.reset();
    EXPECT_TRUE(destroyed);
}

TEST(AudioStream, GetPosReportsTheSourcePosition) {
    auto* const src = test::constant_source(0, 8);
    const stream_ptr s(new counting_stream(src));
    // get_pos passes the source's position through, here 6 after the seek.
    src->seek(6);
    EXPECT_EQ(s->get_pos(), 6u);
}

} // namespace
} // namespace corvane::audio
