#pragma once

#include "util/box.h"

#include <string>

namespace corvane::brightloom {

// The window the graphics layer is asked to open and, once calibrated for the desktop,
// the settings a driver opens it with: the logical picture size with its range, the
// integer scale to window pixels, the window size and the margins that centre the
// scaled picture in it.
class display_settings {
public:
    // No maximum.
    static constexpr vector<int, 2> unbounded_dimensions{65535, 65535};

    display_settings() : display_settings(vector<int, 2>(0, 0)) {}
    display_settings(unsigned int width, unsigned int height);
    explicit display_settings(vector<int, 2> size);

    // A fixed size.
    void set_dimensions(vector<int, 2> size);
    // A size or maximum of exactly (0, 0) means unbounded.
    void set_dimensions(vector<int, 2> min, vector<int, 2> size, vector<int, 2> max);
    vector<int, 2> get_dimensions() const { return dimensions; }
    vector<int, 2> get_min_dimensions() const { return min_dimensions; }
    vector<int, 2> get_max_dimensions() const { return max_dimensions; }

    // The logical size, and the window size at the current scale; the limits stay.
    void resize(vector<int, 2> size);
    void set_resizable(bool on);
    bool get_resizable() const;
    // Centres the picture in a free space of window pixels; the odd pixel goes right or down.
    void set_margins(vector<int, 2> space);

    // Fits the settings to a screen of the resolution: picks the scale, the logical
    // dimensions, the window size and the margins. A resolution or logical size of zero
    // or less throws brightloom::exception.
    void calibrate_for_resolution(vector<int, 2> resolution);

    // Everything but the margins.
    friend bool operator==(const display_settings& a, const display_settings& b);

    vector<int, 2> dimensions;
    vector<int, 2> min_dimensions;
    vector<int, 2> max_dimensions;
    vector<int, 2> window_size;
    // Minimum corner (-left, -top), maximum corner (right, bottom).
    box<int, 2> margins;
    int scale = 1;
    std::string driver = "opengl2";
    bool full_screen = false;
    bool maximized = false;
    std::string title;

private:
    void calibrate_full_screen(vector<int, 2> resolution);
    void calibrate_windowed(vector<int, 2> resolution);
    void log_calibration(const char* pattern, vector<int, 2> last) const;
};

} // namespace corvane::brightloom
