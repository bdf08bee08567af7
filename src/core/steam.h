#pragma once

#include "util/qstring.h"

// The Steam platform: achievements, statistics, cloud storage and the overlay. No such
// service is present, so every query reports it absent and every request does nothing.
namespace corvane::steam {

bool is_available();
bool is_storage_available();
void unlock_achievement(qstring name);
void lock_achievement(qstring name);
bool achievement_unlocked(qstring name);
int get_stat(qstring name);
void set_stat(qstring name, int value);
void update();
void sync();
void activate_overlay();
bool is_overlay_active();

} // namespace corvane::steam
