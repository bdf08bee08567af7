/*
 * Default parameter handling for sources. Both set_parameter overloads ignore their input,
 * set_parameters forwards each pair to the int overload, and take_events swaps the pending events
 * out.
 */
#include "audio/source.h"

#include <boost/unordered_map.hpp>

#include <utility>

namespace corvane::audio {

void source::set_parameter(qstring, int) {}

void source::set_parameter(qstring, qstring) {}

void source::set_parameters(const parameter_map& parameters) {
    for (const auto& [name, value] : parameters)
        set_parameter(name, value);
}

std::vector<qstring> source::take_events() {
    // Swapping leaves events_ empty, so each event is returned once.
    std::vector<qstring> taken;
    taken.swap(events_);
    return taken;
}

} // namespace corvane::audio
