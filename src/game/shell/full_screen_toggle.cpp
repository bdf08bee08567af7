#include "game/shell/full_screen_toggle.h"

#include "game/shell/display.h"
#include "game/shell/display_config.h"
#include "game/shell/display_settings.h"

namespace corvane::tessera::display {

// No question asked: the switch is kept and becomes the settings to roll back to.
void toggle_full_screen() {
    display_config_state& s = get_display_config_state();
    load_display_settings(s.requested);
    s.requested.full_screen = !s.requested.full_screen;
    init(s.requested);
    save_display_settings(s.requested);
    s.saved = s.requested;
}

} // namespace corvane::tessera::display
