/*
 * Tests the profiler's accounting of task time, events and one-second windows against a fake
 * clock. The fixture's clock returns now_, which wait_ms and wait_us advance, so every start_task,
 * stop_task and notify_event sees an exact time. Each such call charges the time since the
 * previous call to the tasks then on the stack. get_total sums everything since reset, while
 * get_previous_second holds the last completed 1000 ms window.
 */
#include "util/profiler.h"

#include <gtest/gtest.h>

namespace corvane::profiler {
namespace {

class Profiler : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake clock goes in before reset. TearDown passes an empty function, which brings
        // back the steady clock, as TheSteadyClockIsTheDefault shows.
        set_clock([this] { return now_; });
        reset();
    }
    void TearDown() override {
        set_clock({});
        reset();
    }

    void wait_ms(int ms) { now_ += std::chrono::milliseconds(ms); }
    void wait_us(int us) { now_ += std::chrono::microseconds(us); }

    // Times as (inclusive, exclusive); (0, 0) for a task without an entry.
    static std::pair<int, int> times(const profiler_stats& stats, const char* task) {
        const auto it = stats.tasks.find(qstring(task));
        return it == stats.tasks.end() ? std::pair(0, 0)
                                       : std::pair(it->second.inclusive_ms, it->second.exclusive_ms);
    }
    static int events(const profiler_stats& stats, const char* event) {
        const auto it = stats.events.find(qstring(event));
        return it == stats.events.end() ? 0 : it->second;
    }

    // This is an arbitrary start time in microseconds; only differences matter.
    std::chrono::microseconds now_{123456789};
};

TEST_F(Profiler, NestedTasksGetInclusiveAndExclusiveTimes) {
    start_task("a");
    wait_ms(30);
    start_task("b");
    wait_ms(20);
    stop_task("b");
    wait_ms(10);
    stop_task("a");
    wait_ms(50);
    notify_event("tick");
    // a ran 60 ms in all, 20 of them with b on top, so its exclusive time is 40. The 50 idle ms
    // count only in elapsed.
    EXPECT_EQ(times(get_total(), "a"), std::pair(60, 40));
    EXPECT_EQ(times(get_total(), "b"), std::pair(20, 20));
    EXPECT_EQ(get_total().elapsed_ms, 110);
    EXPECT_TRUE(get_previous_second().tasks.empty());
    EXPECT_EQ(get_previous_second().elapsed_ms, 0);
}

TEST_F(Profiler, StoppingATaskThatIsNotRunningOnlyUpdatesTheTimes) {
    start_task("a");
    wait_ms(5);
    // ghost gets no entry, yet the call still charges the 5 ms to a.
    stop_task("ghost");
    wait_ms(7);
    stop_task("a");
    EXPECT_EQ(times(get_total(), "a"), std::pair(12, 12));
    EXPECT_EQ(get_total().tasks.count(qstring("ghost")), 0u);
    EXPECT_EQ(get_total().elapsed_ms, 12);
}

TEST_F(Profiler, StopRemovesTheInnermostOccurrence) {
    start_task("a");
    start_task("b");
    start_task("a");
    wait_ms(10); // stack a, b, a: a counts twice
    stop_task("a");
    wait_ms(5); // stack a, b
    stop_task("b");
    wait_ms(3); // stack a
    stop_task("a");
    wait_ms(100);
    stop_task("a");
    // With a on the stack twice, its inclusive time counts those 10 ms twice. Exclusive time goes
    // only to the top task. The last stop, with an empty stack, adds nothing.
    EXPECT_EQ(times(get_total(), "a"), std::pair(10 + 10 + 5 + 3, 10 + 3));
    EXPECT_EQ(times(get_total(), "b"), std::pair(15, 5));
}

TEST_F(Profiler, TimeBelowAMillisecondIsDroppedAtEachUpdate) {
    start_task("a");
    for (int i = 0; i < 10; ++i) {
        wait_us(999);
        notify_event("e");
    }
    wait_us(1999);
    stop_task("a");
    // Each 999 us step rounds down to 0 ms and its remainder is lost. Only the final 1999 us step
    // gives 1 ms.
    EXPECT_EQ(times(get_total(), "a"), std::pair(1, 1));
    EXPECT_EQ(get_total().elapsed_ms, 1);
    EXPECT_EQ(events(get_total(), "e"), 10);
}

TEST_F(Profiler, AClockGoingBackCountsAsNoTime) {
    start_task("a");
    wait_ms(-20);
    notify_event("e");
    wait_ms(4);
    stop_task("a");
    // The negative step counts as 0 ms, so only the later 4 ms are charged.
    EXPECT_EQ(times(get_total(), "a"), std::pair(4, 4));
    EXPECT_EQ(get_total().elapsed_ms, 4);
}

TEST_F(Profiler, ASecondRollsOverOnlyPast1000Ms) {
    start_task("a");
    wait_ms(1000);
    notify_event("e");
    // Exactly 1000 ms completes no second; the next millisecond does.
    EXPECT_EQ(get_previous_second().elapsed_ms, 0);
    wait_ms(1);
    notify_event("e");
    EXPECT_EQ(get_previous_second().elapsed_ms, 1000);
    EXPECT_EQ(times(get_previous_second(), "a"), std::pair(1000, 1000));
    // The event at 1000 ms falls in the first window, and the one at 1001 ms falls in the next.
    EXPECT_EQ(events(get_previous_second(), "e"), 1);
    EXPECT_EQ(events(get_total(), "e"), 2);
}

TEST_F(Profiler, RolloverSplitsTheUpdateBetweenTheSeconds) {
    start_task("a");
    wait_ms(990);
    notify_event("e");
    notify_event("e");
    wait_ms(25);
    // Of these 25 ms, 10 fill the old second up to 1000 and 15 start the new one.
    stop_task("a");
    const profiler_stats& previous = get_previous_second();
    EXPECT_EQ(previous.elapsed_ms, 1000);
    EXPECT_EQ(times(previous, "a"), std::pair(1000, 1000));
    EXPECT_EQ(events(previous, "e"), 2);
    EXPECT_EQ(times(get_total(), "a"), std::pair(1015, 1015));
    // The new second started at 15 ms: it completes 985 ms later, with no events.
    wait_ms(985);
    notify_event("f");
    EXPECT_EQ(get_previous_second().elapsed_ms, 1000);
    wait_ms(1);
    notify_event("f");
    EXPECT_EQ(get_previous_second().elapsed_ms, 1000);
    // a stopped 15 ms into that second, so it got only those 15 ms.
    EXPECT_EQ(times(get_previous_second(), "a"), std::pair(15, 15));
    EXPECT_EQ(events(get_previous_second(), "e"), 0);
    EXPECT_EQ(events(get_previous_second(), "f"), 1);
    EXPECT_EQ(events(get_total(), "e"), 2);
}

TEST_F(Profiler, ALongPauseCompletesOneSecondAndCarriesTheRest) {
    start_task("a");
    wait_ms(3500);
    notify_event("e");
    // Only the first 1000 ms form the completed second. The other 2500 stay in the current one.
    EXPECT_EQ(get_previous_second().elapsed_ms, 1000);
    EXPECT_EQ(times(get_previous_second(), "a"), std::pair(1000, 1000));
    wait_ms(2);
    notify_event("e");
    // The carried 2500 ms second is cut to 1000 by the next update.
    EXPECT_EQ(get_previous_second().elapsed_ms, 1000);
    EXPECT_EQ(times(get_previous_second(), "a"), std::pair(1000, 1000));
    EXPECT_EQ(get_total().elapsed_ms, 3502);
}

TEST_F(Profiler, TheSteadyClockIsTheDefault) {
    set_clock({});
    start_task("a");
    stop_task("a");
    // With the real clock, only the signs of the times and the presence of the entry can be
    // checked.
    EXPECT_GE(times(get_total(), "a").first, 0);
    EXPECT_GE(get_total().elapsed_ms, 0);
    EXPECT_EQ(get_total().tasks.size(), 1u);
}

} // namespace
} // namespace corvane::profiler
