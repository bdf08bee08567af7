/*
 * Fits a window's logical size, integer scale, window size and margins to a screen resolution.
 * set_dimensions and set_resizable keep the range from min_dimensions to max_dimensions, and
 * resize changes only the logical size and the window size. calibrate_for_resolution checks its
 * input, clears the margins and then goes down one of two paths. In full screen the window takes
 * the whole resolution and the largest scale that fits is chosen. In a window the current scale is
 * lowered until the minimum size fits.
 */
#include "brightloom/display_settings.h"

#include "brightloom/exception.h"
#include "util/log.h"

#include <algorithm>
#include <cstdint>

namespace corvane::brightloom {

namespace {

// The product is taken in 64 bits, so a large scale times a large side cannot overflow int while
// counting up.
bool fits(std::int64_t n, vector<int, 2> size, vector<int, 2> resolution) {
    return n * size.x <= resolution.x && n * size.y <= resolution.y;
}

bool positive(vector<int, 2> v) {
    return v.x > 0 && v.y > 0;
}

} // namespace

display_settings::display_settings(unsigned int width, unsigned int height)
    : display_settings(vector<int, 2>(int(width), int(height))) {}

display_settings::display_settings(vector<int, 2> size)
    : dimensions(size), min_dimensions(size), max_dimensions(size) {}

// All three sizes become equal, so get_resizable then reports false.
void display_settings::set_dimensions(vector<int, 2> size) {
    dimensions = min_dimensions = max_dimensions = size;
}

// min is stored as given, even when it is zero; only size and max map (0, 0) to
// unbounded_dimensions.
void display_settings::set_dimensions(vector<int, 2> min, vector<int, 2> size, vector<int, 2> max) {
    const vector<int, 2> zero(0, 0);
    min_dimensions = min;
    dimensions = size == zero ? unbounded_dimensions : size;
    max_dimensions = max == zero ? unbounded_dimensions : max;
}

// min_dimensions and max_dimensions are not checked against the new size.
void display_settings::resize(vector<int, 2> size) {
    dimensions = size;
    window_size = size * scale;
}

bool display_settings::get_resizable() const {
    // False only when min, current and max are all the same size.
    return min_dimensions != dimensions || max_dimensions != min_dimensions;
}

void display_settings::set_resizable(bool on) {
    // Asking for the state that is already in effect keeps the present range; enabling again would
    // otherwise reset it.
    if (on == get_resizable())
        return;
    if (on) {
        min_dimensions = vector<int, 2>(1, 1);
        max_dimensions = unbounded_dimensions;
    } else {
        // Turning resizing off pins both limits to whatever the current size is.
        min_dimensions = max_dimensions = dimensions;
    }
}

void display_settings::set_margins(vector<int, 2> space) {
    // Halved as unsigned values, so the largest spaces do not overflow.
    const unsigned int sx = unsigned(space.x), sy = unsigned(space.y);
    // Example: a space of (5, 4) gives a minimum corner of (-2, -2) and a maximum corner of (3,
    // 2).
    margins = make_box(-int(sx / 2), -int(sy / 2), int((sx + 1) / 2), int((sy + 1) / 2));
}

void display_settings::log_calibration(const char* pattern, vector<int, 2> last) const {
    log_debug(pattern, min_dimensions, dimensions, max_dimensions, scale,
              full_screen ? "full screen" : "windowed", last);
}

void display_settings::calibrate_for_resolution(vector<int, 2> resolution) {
    log_calibration("Calibrating display settings %s %s %s x%s %s for resolution %s", resolution);
    // A size of zero would fit any number of times, so no scale could be picked.
    if (!positive(resolution) || !positive(dimensions))
        BOOST_THROW_EXCEPTION(exception());
    // Both branches start from empty margins, so a windowed calibration always ends with no
    // margins.
    margins = box<int, 2>();
    if (full_screen)
        calibrate_full_screen(resolution);
    else
        calibrate_windowed(resolution);
    log_calibration("Calibrated display settings to %s %s %s x%s %s at %s", window_size);
    log_debug("Margins = %s", margins);
}

void display_settings::calibrate_full_screen(vector<int, 2> resolution) {
    window_size = resolution;
    // The scale never goes below 1, even when the logical size does not fit the resolution once.
    int n = 1;
    while (fits(std::int64_t(n) + 1, dimensions, resolution))
        ++n;
    scale = n;
    // Example: 320x240 on 1920x1080 gives n = 4, because 5 x 240 is more than 1080. With an
    // unbounded maximum the size grows to 480x270 and fills the screen. With a maximum of 320x240
    // it stays put, and the free space of (640, 120) becomes margins from (-320, -60) to (320,
    // 60).
    dimensions = vector<int, 2>(std::min(max_dimensions.x, resolution.x / n),
                                std::min(max_dimensions.y, resolution.y / n));
    set_margins(resolution - dimensions * n);
}

void display_settings::calibrate_windowed(vector<int, 2> resolution) {
    // Only the minimum size has to fit, and a scale of 1 is kept even when it does not. A scale of
    // 0 or less skips the loop.
    while (scale > 1 && !fits(scale, min_dimensions, resolution))
        --scale;
    // A scale of 0 would divide by zero, so the whole resolution counts as the room.
    const vector<int, 2> room = scale == 0 ? resolution : resolution / scale;
    // The size is cut to the room and then raised to the minimum, so the minimum wins where the
    // two disagree. Example: scale 3, minimum 320x240 and size 400x300 on 1280x720 give a room of
    // 426x240, a size of 400x240 and a window of 1200x720.
    dimensions = vector<int, 2>(std::max(min_dimensions.x, std::min(dimensions.x, room.x)),
                                std::max(min_dimensions.y, std::min(dimensions.y, room.y)));
    window_size = dimensions * scale;
}

bool operator==(const display_settings& a, const display_settings& b) {
    return a.dimensions == b.dimensions && a.min_dimensions == b.min_dimensions &&
           a.max_dimensions == b.max_dimensions && a.window_size == b.window_size && a.scale == b.scale &&
           a.driver == b.driver && a.full_screen == b.full_screen && a.maximized == b.maximized &&
           a.title == b.title;
}

} // namespace corvane::brightloom
