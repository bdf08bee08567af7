#pragma once

#include "util/qstring.h"

// Usage analytics: global and context values, events and sending. Nothing is kept or sent.
namespace corvane::analytics {

void set_global(qstring key, qstring value);
void set_context(qstring key, qstring value);
void trigger_event(qstring name);
void send();

} // namespace corvane::analytics
