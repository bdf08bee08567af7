/*
 * Puts one driver at a time behind the render_target interface. open picks and configures a driver
 * from the registry. Every draw call converts logical coordinates to window pixels, multiplying by
 * the integer scale and adding the margin offset, before forwarding the call. Bitmaps are uploaded
 * to the driver lazily through native_copy. close flushes bitmaps before destroying the driver,
 * and gamma is reapplied after each successful open.
 */
#include "brightloom/display.h"

#include "brightloom/bitmap.h"
#include "brightloom/display_impl.h"
#include "brightloom/driver.h"
#include "brightloom/exception.h"
#include "brightloom/native_bitmap.h"
#include "brightloom/window.h"
#include "util/image/pixel.h"
#include "util/log.h"

#include <SDL.h>

#include <new>
#include <vector>

namespace corvane::brightloom {

namespace {

// Set by each constructor; the destructor clears it only if it still points at the display being
// destroyed.
display* instance = nullptr;

// 16.16 arithmetic wraps around like the rasterizer's.
int wrapping_fixed(int value, int scale, int shift) {
    // Uses unsigned arithmetic so that overflow wraps instead of being undefined, and moves the
    // whole-pixel shift into 16.16. For example, value 0x10000 (1.0) with scale 2 and shift 3
    // gives 0x20000 + 0x30000 = 0x50000, which is 5.0.
    return int(unsigned(value) * unsigned(scale) + (unsigned(shift) << 16));
}

// Puts the configured driver first and "software" after it as a fallback, without listing it
// twice. A configured "opengl2" yields opengl2 then software; "software" or an empty name yields
// software alone.
std::vector<std::string> candidate_drivers(const std::string& configured) {
    std::vector<std::string> names;
    if (!configured.empty())
        names.push_back(configured);
    if (configured != "software")
        names.emplace_back("software");
    return names;
}

struct display_surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

} // namespace

display::display() {
    instance = this;
}

display::display(const display_settings& settings) : display() {
    open(settings);
}

display::~display() {
    close();
    if (instance == this)
        instance = nullptr;
}

display* display::get_ptr() {
    return instance;
}

void display::open(display_settings settings) {
    settings.calibrate_for_resolution(get_desktop_resolution());
    if (settings.scale < 1) {
        // A windowed request at scale 0 calibrates to no scale at all.
        close();
        BOOST_THROW_EXCEPTION(exception());
    }
    // Tried before close, so a compatible change keeps the window and the bitmaps already uploaded
    // to it.
    if (driver && driver->reopen(settings)) {
        apply_gamma();
        return;
    }
    // Closing before the search means a failed open leaves no driver behind when the final throw
    // is reached.
    close();
    for (const std::string& name : candidate_drivers(settings.driver)) {
        const brightloom::driver* entry = brightloom::driver::find(name);
        if (entry && open_driver(*entry, settings)) {
            title = settings.title;
            apply_gamma();
            return;
        }
    }
    BOOST_THROW_EXCEPTION(exception());
}

bool display::open_driver(const brightloom::driver& entry, const display_settings& settings) {
    display_settings attempt = settings;
    attempt.driver = entry.name;
    // Steps down one scale at a time, so a request at scale 3 tries 3, then 2, then 1. A factory
    // that throws brightloom::exception or returns null moves the loop on to the next scale.
    for (int n = settings.scale; n >= 1; --n) {
        attempt.scale = n;
        try {
            driver.reset(entry.factory(attempt));
        } catch (const exception&) {
            continue;
        }
        if (driver)
            return true;
    }
    return false;
}

void display::close() {
    // Runs first, while the driver that created the bitmaps' native copies still exists.
    bitmap::flush_all();
    driver.reset();
}

const display_settings& display::get_settings() const {
    if (!driver)
        BOOST_THROW_EXCEPTION(exception());
    return driver->settings;
}

vector<int, 2> display::get_dimensions() const {
    return driver ? driver->settings.dimensions : vector<int, 2>(0, 0);
}

void display::resize(vector<int, 2> size) {
    if (driver)
        driver->resize(size);
}

void display::update_dimensions() {
    if (driver)
        driver->update_dimensions();
}

void display::set_title(const std::string& new_title) {
    title = new_title;
    if (!driver || !driver->window)
        return;
    log_debug("Setting window title to \"%s\"...", title);
    SDL_SetWindowTitle(driver->window, title.c_str());
}

void display::set_gamma(float new_gamma) {
    gamma = new_gamma;
    apply_gamma();
}

void display::apply_gamma() {
    if (!driver || !driver->window)
        return;
    Uint16 ramp[256];
    SDL_CalculateGammaRamp(gamma, ramp);
    SDL_SetWindowGammaRamp(driver->window, ramp, ramp, ramp);
}

void display::set_icon(const bitmap& icon) {
    const vector<int, 2> size = icon.get_dimensions();
    const std::unique_ptr<SDL_Surface, display_surface_deleter> surface(
        SDL_CreateRGBSurface(0, size.x, size.y, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    if (!surface)
        BOOST_THROW_EXCEPTION(std::bad_alloc());
    // Rows are addressed through the surface pitch, which may be larger than the width times four
    // bytes.
    auto* bytes = static_cast<unsigned char*>(surface->pixels);
    for (int y = 0; y < size.y; ++y) {
        auto* row = reinterpret_cast<unsigned int*>(bytes + y * surface->pitch);
        const unsigned int* pixels = icon[y];
        // SDL blends icons with straight alpha.
        for (int x = 0; x < size.x; ++x)
            row[x] = straight_argb(pixels[x]);
    }
    // The surface is built even when there is no window, and the unique_ptr frees it on return.
    if (driver && driver->window)
        SDL_SetWindowIcon(driver->window, surface.get());
}

bitmap display::capture_screenshot() {
    return driver ? driver->capture_screenshot() : bitmap();
}

unsigned int display::get_state_flags() const {
    if (!driver || !driver->window)
        return 0;
    const Uint32 flags = SDL_GetWindowFlags(driver->window);
    unsigned int state = 0;
    if (flags & SDL_WINDOW_SHOWN)
        state |= shown;
    if (flags & SDL_WINDOW_MINIMIZED)
        state |= minimized;
    if (flags & SDL_WINDOW_MAXIMIZED)
        state |= maximized;
    if (flags & SDL_WINDOW_INPUT_FOCUS)
        state |= input_focus;
    if (flags & SDL_WINDOW_MOUSE_FOCUS)
        state |= mouse_focus;
    return state;
}

void display::update() {
    if (!driver)
        return;
    driver->update();
    driver->check_resized();
}

void display::clear_buffers(buffer_bits::type bits) {
    if (driver)
        driver->clear_buffers(bits);
}

// Both this and offset assume an open driver; each render method below checks driver before
// converting.
int display::scale() const {
    return driver->settings.scale;
}

// What every window position gets added after scaling: minus the margins' minimum corner.
vector<int, 2> display::offset() const {
    return -driver->settings.margins.min;
}

template <typename T> box<T, 2> display::to_window(const box<T, 2>& b) const {
    const T s = T(scale());
    const vector<T, 2> shift(offset());
    // With scale 2 and margins min (-8, -4), the offset is (8, 4), so the box (1, 1)-(3, 3)
    // becomes (10, 6)-(14, 10).
    return box<T, 2>(b.min * s + shift, b.max * s + shift);
}

vertex_quad display::to_window(const vertex_quad& vertices) const {
    vertex_quad converted = vertices;
    const vector<int, 2> shift = offset();
    // Vertices are in 16.16 fixed point, so wrapping_fixed shifts the whole-pixel offset up by 16
    // bits before adding it.
    for (basic_vertex<int>& v : converted) {
        v.x = wrapping_fixed(v.x, scale(), shift.x);
        v.y = wrapping_fixed(v.y, scale(), shift.y);
    }
    return converted;
}

native_bitmap* display::native_copy(const bitmap& source) {
    // Uploads only on first draw; later draws reuse the copy for as long as the bitmap holds it.
    if (!source.get_native())
        source.set_native(driver->create_native_bitmap(&source));
    return source.get_native();
}

void display::render_bitmap(const bitmap& source, const box<float, 2>& dst, const box<float, 2>& src,
                            const render_style& style) {
    // A box of zero width or height draws nothing and never triggers an upload.
    if (!driver || width(dst) == 0 || height(dst) == 0 || width(src) == 0 || height(src) == 0)
        return;
    native_copy(source)->render(to_window(dst), src, style);
}

void display::render_rect(unsigned int colour, boost::optional<box<float, 2>> b, const render_style& style) {
    if (!driver)
        return;
    // With no box given, the rectangle covers the whole logical display, from the origin to
    // get_dimensions.
    const box<float, 2> area =
        b ? *b : box<float, 2>(vector<float, 2>(0, 0), vector<float, 2>(get_dimensions()));
    driver->render_rect(to_window(area), colour, style);
}

void display::render_reflection(box<int, 2> area, int line) {
    if (!driver)
        return;
    // The reflection line is a y coordinate, so it gets the same scale and vertical offset as the
    // area.
    driver->render_reflection(to_window(area), line * scale() + offset().y);
}

void display::render_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style) {
    if (!driver)
        return;
    driver->render_quad(to_window(vertices), source ? native_copy(*source) : nullptr, style);
}

void display::render_clipped_quad(const vertex_quad& vertices, const bitmap* source,
                                  const render_style& style, const box<int, 2>& clip) {
    if (!driver)
        return;
    driver->render_clipped_quad(to_window(vertices), source ? native_copy(*source) : nullptr, style,
                                to_window(clip));
}

} // namespace corvane::brightloom
