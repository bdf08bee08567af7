#include "game/shell/full_screen_toggle.h"

#include "game/shell/display.h"
#include "game/shell/display_settings.h"

namespace corvane::tessera::display {

void toggle_full_screen() {
    brightloom::display_settings requested;
    load_display_settings(requested);
    requested.full_screen = !requested.full_screen;
    init(requested);
    save_display_settings(requested);
}

} // namespace corvane::tessera::display
