/*
 * Draws the game's picture through two render contexts. window_context covers the whole target and
 * presents and clears each frame. game_context starts as a copy of it, then is clipped, moved and
 * scaled onto the centred picture that fit_picture works out. init opens the window and attach
 * builds both contexts, and detach puts them back to defaults. Bars and outlines fill game_context
 * directly; other drawers take copies of it through get_render_context.
 */
#include "game/shell/display.h"

#include "brightloom/display.h"
#include "brightloom/exception.h"
#include "brightloom/window.h"
#include "game/shell/window_interaction.h"
#include "util/log.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

brightloom::render_context window_context;
brightloom::render_context game_context;

void fill(const box<int, 2>& b, unsigned int colour) {
    brightloom::draw_bar(game_context, b, colour);
}

// Sub-pixels are 1/256 pixel.
constexpr int subpixel_shift = 8;

// The box between two corners given in units of 1 / 2^shift pixels.
box<int, 2> box_in_units(int x0, int y0, int x1, int y1, int shift) {
    // The shifts drop fractions, so each corner rounds down: 300 at shift 8 becomes pixel 1.
    return make_box(x0 >> shift, y0 >> shift, x1 >> shift, y1 >> shift);
}

// A one-pixel outline as four separate lines (the corners filled twice), positions and
// sizes in units of 1 / 2^shift pixels.
void outline(int x, int y, int w, int h, int shift, unsigned int colour) {
    // One pixel is 1 unit at shift 0 and 256 units at shift 8.
    const int pixel = 1 << shift;
    // Width and height are checked apart, so a zero width with a positive height still draws the
    // two side lines.
    if (w > 0) {
        fill(box_in_units(x, y, x + w, y + pixel, shift), colour);
        fill(box_in_units(x, y + h - pixel, x + w, y + h, shift), colour);
    }
    if (h > 0) {
        fill(box_in_units(x, y, x + pixel, y + h, shift), colour);
        fill(box_in_units(x + w - pixel, y, x + w, y + h, shift), colour);
    }
}

} // namespace

picture_fit fit_picture(vector<int, 2> area) {
    picture_fit fit;
    // For an area of 1920 x 1080 the ratios are 3 and 2, so the scale is 2. The picture is then
    // 1280 x 960 with margins (320, 60). A 600 x 400 area gives 0 and 0, which is raised to 1.
    fit.scale = std::max(1, std::min(area.x / screen_size.x, area.y / screen_size.y));
    const vector<int, 2> size = screen_size * fit.scale;
    // Margins are clamped at 0, so a too-small area puts the picture at its corner and cuts the
    // rest.
    const vector<int, 2> margins(std::max(0, (area.x - size.x) / 2), std::max(0, (area.y - size.y) / 2));
    fit.picture = box<int, 2>(margins, margins + size);
    return fit;
}

namespace display {

void init(const brightloom::display_settings& settings) {
    brightloom::display_settings request = settings;
    // Full screen uses the desktop resolution and ignores the requested dimensions.
    if (request.full_screen) {
        log_debug("Full screen --> true");
        request.set_dimensions(brightloom::get_desktop_resolution());
    } else {
        log_debug("Full screen --> false");
    }
    // The flag is static, so the icon is set only on the first init, even when the window is
    // reopened.
    static bool icon_set = false;
    if (!icon_set) {
        icon_set = true;
        set_icon();
    }
    brightloom::display* const window = brightloom::display::get_ptr();
    // Without a display object there is nothing to open, so this raises brightloom::exception.
    if (!window)
        BOOST_THROW_EXCEPTION(brightloom::exception());
    window->open(request);
    // This logs what the window really opened with, which may differ from the request.
    log_debug("Full screen = %s", window->get_settings().full_screen ? "true" : "false");
    attach(*window);
}

void attach(brightloom::render_target& target) {
    window_context = brightloom::render_context(target);
    game_context = window_context;
    const picture_fit fit = fit_picture(game_context.get_bounds().size());
    // The clip comes before the move and scale, so fit.picture is given in the target's own
    // pixels.
    game_context.clip(fit.picture);
    game_context.translate(fit.picture.min);
    game_context.scale(float(fit.scale));
}

void detach() {
    window_context = game_context = brightloom::render_context();
}

void show_back_buffer() {
    // The clear uses window_context, so the margins outside the picture are cleared too.
    window_context.target->update();
    window_context.fill(0, brightloom::render_modes::normal);
}

void restore() {
    if (brightloom::display* const window = brightloom::display::get_ptr())
        window->restore();
}

void capture_screenshot() {}

std::string get_details() {
    return {};
}

void show_details() {
    pulldown_text_box(get_details());
}

int get_scale() {
    const brightloom::display* const window = brightloom::display::get_ptr();
    // The driver's scale is read only while the window is open.
    return window && window->is_open() ? window->get_settings().scale : 1;
}

brightloom::render_context get_render_context() {
    return game_context;
}

void set_icon() {}

void draw_bar(int x, int y, int w, int h, unsigned int colour) {
    if (w >= 1 && h >= 1)
        fill(make_box(x, y, x + w, y + h), colour);
}

void draw_subpixel_bar(int x, int y, int w, int h, unsigned int colour) {
    // The size check is in sub-pixels, so a bar under one pixel can still fill one. x = 200 and w
    // = 100 give the box 0 to 1, while x = 0 and w = 100 give 0 to 0.
    if (w >= 1 && h >= 1)
        fill(box_in_units(x, y, x + w, y + h, subpixel_shift), colour);
}

void draw_rectangle(int x, int y, int w, int h, unsigned int colour) {
    outline(x, y, w, h, 0, colour);
}

void draw_subpixel_rectangle(int x, int y, int w, int h, unsigned int colour) {
    outline(x, y, w, h, subpixel_shift, colour);
}

} // namespace display
} // namespace corvane::tessera
