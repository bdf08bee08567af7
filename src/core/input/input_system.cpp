/*
 * Counts the live instances in one process-wide counter. The first instance opens all joysticks
 * and the last one destroyed closes them.
 */
#include "core/input/input_system.h"

#include "core/input/joystick_list.h"

namespace corvane {

namespace {

int live_count = 0;

void count_in() {
    if (live_count++ == 0)
        joystick_list::open_all();
}

} // namespace

input_system::input_system() {
    count_in();
}

input_system::input_system(const input_system&) {
    count_in();
}

input_system::~input_system() {
    if (--live_count == 0)
        joystick_list::close_all();
}

} // namespace corvane
