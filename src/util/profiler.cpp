/*
 * Times named tasks and counts named events in one process-wide state, which every public call
 * first brings up to date through update(). Each update measures the time since the previous
 * reading and credits it to the total and to every task on the stack. It splits that time at the
 * one-second mark, so the finished second is copied to previous_second. start_task and stop_task
 * then push or remove names, and the stats are read by reference.
 */
#include "util/profiler.h"

#include <boost/container/vector.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace corvane::profiler {

namespace {

std::chrono::microseconds steady_now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

struct profiler_state {
    boost::container::vector<qstring> tasks; // innermost last
    profiler_stats previous_second;
    profiler_stats current_second;
    profiler_stats total;
    clock_function clock = steady_now;
    std::optional<std::chrono::microseconds> last_update;
};

profiler_state& state() {
    static profiler_state s;
    return s;
}

// Whole milliseconds since the last reading; the rest below a millisecond is dropped.
int elapsed_ms(profiler_state& s) {
    // The first reading after start, a reset or a clock change sets the reference point, so that
    // update measures almost no time.
    if (!s.last_update)
        s.last_update = s.clock();
    const std::chrono::microseconds now = s.clock();
    const std::int64_t us = (now - *s.last_update).count();
    s.last_update = now;
    // For example, readings at 1500 and 4700 microseconds give 3200, reported as 3 ms; a zero or
    // negative span gives 0.
    return us <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(us / 1000, INT32_MAX));
}

void add_time(profiler_stats& stats, const boost::container::vector<qstring>& tasks, int ms) {
    // A name on the stack twice gets its inclusive time twice; exclusive time goes only to the top
    // task.
    for (const qstring& task : tasks)
        stats.tasks[task].inclusive_ms += ms;
    if (!tasks.empty())
        stats.tasks[tasks.back()].exclusive_ms += ms;
    stats.elapsed_ms += ms;
}

// At most one second is completed per update; a longer gap all goes into the new one.
void update() {
    profiler_state& s = state();
    int ms = elapsed_ms(s);
    add_time(s.total, s.tasks, ms);
    // A second completes only when it would pass 1000 ms: with 990 ms recorded and 25 new, 10
    // close the second, which is copied to previous_second, and 15 start the next.
    if (s.current_second.elapsed_ms + ms > 1000) {
        const int completing = 1000 - s.current_second.elapsed_ms;
        add_time(s.current_second, s.tasks, completing);
        s.previous_second = s.current_second;
        s.current_second = profiler_stats();
        ms -= completing;
    }
    add_time(s.current_second, s.tasks, ms);
}

} // namespace

void start_task(qstring name) {
    update();
    state().tasks.push_back(name);
}

void stop_task(qstring name) {
    update();
    auto& tasks = state().tasks;
    const auto innermost = std::find(tasks.rbegin(), tasks.rend(), name);
    if (innermost != tasks.rend())
        tasks.erase(std::next(innermost).base());
}

void notify_event(qstring name) {
    update();
    ++state().current_second.events[name];
    ++state().total.events[name];
}

const profiler_stats& get_total() {
    return state().total;
}

const profiler_stats& get_previous_second() {
    return state().previous_second;
}

void set_clock(clock_function clock) {
    profiler_state& s = state();
    s.clock = clock ? std::move(clock) : clock_function(steady_now);
    s.last_update.reset();
}

// The clock stays as last set.
void reset() {
    profiler_state& s = state();
    s.tasks.clear();
    s.previous_second = profiler_stats();
    s.current_second = profiler_stats();
    s.total = profiler_stats();
    s.last_update.reset();
}

} // namespace corvane::profiler
