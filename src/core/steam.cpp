/*
 * Each function ignores its arguments and answers with a fixed result: false for every
 * availability and state query, zero for a statistic, and nothing at all for a request.
 */
#include "core/steam.h"

namespace corvane::steam {

bool is_available() {
    return false;
}

bool is_storage_available() {
    return false;
}

void unlock_achievement(qstring) {}

void lock_achievement(qstring) {}

bool achievement_unlocked(qstring) {
    return false;
}

int get_stat(qstring) {
    return 0;
}

void set_stat(qstring, int) {}

void update() {}

void sync() {}

void activate_overlay() {}

bool is_overlay_active() {
    return false;
}

} // namespace corvane::steam
