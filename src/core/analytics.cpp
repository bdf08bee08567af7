/*
 * Every call takes its arguments and does nothing.
 */
#include "core/analytics.h"

namespace corvane::analytics {

void set_global(qstring, qstring) {}

void set_context(qstring, qstring) {}

void trigger_event(qstring) {}

void send() {}

} // namespace corvane::analytics
