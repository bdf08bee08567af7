#pragma once

#include "brightloom/display_settings.h"
#include "brightloom/render_context.h"

#include <string>

namespace corvane::brightloom {
class render_target;
}

namespace corvane::tessera {

// The game's fixed logical picture.
inline constexpr vector<int, 2> screen_size(640, 480);

// Where the logical picture lies in a drawable area: the largest whole scale that fits
// (at least 1) and the picture's box, centred; an area too small cuts the picture.
struct picture_fit {
    int scale = 1;
    box<int, 2> picture;
};
picture_fit fit_picture(vector<int, 2> area);

// The game's window and its drawing functions. Every draw goes through a copy of the game
// context, whose local coordinates are the 640 x 480 logical pixels; before init both
// contexts draw nothing. Positions are logical pixels, or 1/256 pixels in the subpixel
// forms; colours are the graphics layer's 0xTTRRGGBB.
namespace display {

// Opens or reopens the window (full screen at the desktop size) and fits the picture.
void init(const brightloom::display_settings& settings);
// Builds the window and game contexts over a target, as init does over the window.
void attach(brightloom::render_target& target);
// Both contexts draw nothing again, as before the first init.
void detach();
// Presents the frame, then clears the whole window to black for the next one.
void show_back_buffer();
void restore();
void capture_screenshot();
std::string get_details();
// Shows the details in a pull-down text box.
void show_details();
// The scale the driver was opened with; 1 without an open display.
int get_scale();
brightloom::render_context get_render_context();
void set_icon();

void draw_bar(int x, int y, int w, int h, unsigned int colour);
void draw_subpixel_bar(int x, int y, int w, int h, unsigned int colour);
// A one-pixel outline drawn as four separate lines.
void draw_rectangle(int x, int y, int w, int h, unsigned int colour);
void draw_subpixel_rectangle(int x, int y, int w, int h, unsigned int colour);

} // namespace display
} // namespace corvane::tessera
