#pragma once

#include "util/qstring.h"

#include <boost/unordered_map.hpp>

#include <chrono>
#include <functional>

// A process-wide wall-clock profiler: named tasks are timed while they are on the task
// stack and named events are counted, for the whole run and for the last complete
// second. Calls come from one thread.
namespace corvane::profiler {

struct task_time {
    int inclusive_ms = 0; // anywhere on the task stack
    int exclusive_ms = 0; // the innermost task
};

struct profiler_stats {
    boost::unordered_map<qstring, int> events;
    boost::unordered_map<qstring, task_time> tasks;
    int elapsed_ms = 0;
};

void start_task(qstring name);
// Removes the innermost occurrence of name from the task stack, if there is one.
void stop_task(qstring name);
void notify_event(qstring name);

const profiler_stats& get_total();
// Empty until the first second has completed.
const profiler_stats& get_previous_second();

// A monotonic time reading. Times are measured in whole milliseconds between
// readings; a reading earlier than the one before counts as no time.
using clock_function = std::function<std::chrono::microseconds()>;

// Replaces the clock (an empty function restores the steady clock); the next reading
// starts the measuring afresh.
void set_clock(clock_function clock);
// Empties the task stack and all records, as at program start.
void reset();

} // namespace corvane::profiler
