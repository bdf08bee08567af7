#pragma once

#include "brightloom/display_settings.h"
#include "brightloom/render_target.h"

#include <memory>
#include <string>

namespace corvane::brightloom {

class bitmap;
class display_impl;
class driver;
class native_bitmap;

// The program's window as a render target. It converts every draw from logical
// coordinates to window pixels (integer scale, then the margins) and hands it to its
// driver, which it opens by name through the driver registry. One display at a time.
class display : public render_target {
public:
    // The window's state bits from get_state_flags.
    enum state_flags : unsigned int {
        shown = 1,
        minimized = 2,
        maximized = 4,
        input_focus = 8,
        mouse_focus = 16,
    };

    display();
    explicit display(const display_settings& settings);
    ~display() override;
    display(const display&) = delete;
    display& operator=(const display&) = delete;

    static display* get_ptr();

    // Calibrates the settings for the desktop and reuses the open driver when it can
    // take them; otherwise opens the configured driver and then "software", each at
    // every scale from the calibrated one down to 1. Throws brightloom::exception when
    // none opens, leaving the display closed.
    void open(display_settings settings);
    void close();
    bool is_open() const { return driver != nullptr; }
    // The open driver's settings; throws brightloom::exception when closed.
    const display_settings& get_settings() const;
    vector<int, 2> get_dimensions() const override;
    void resize(vector<int, 2> size);
    void update_dimensions();
    void set_title(const std::string& new_title);
    void set_gamma(float new_gamma);
    void restore() {}
    void set_icon(const bitmap& icon);
    bitmap capture_screenshot();
    unsigned int get_state_flags() const;

    using render_target::render_bitmap;
    using render_target::render_quad;
    using render_target::render_rect;
    void update() override;
    void clear_buffers(buffer_bits::type bits) override;
    void render_bitmap(const bitmap& source, const box<float, 2>& dst, const box<float, 2>& src,
                       const render_style& style) override;
    void render_rect(unsigned int colour, boost::optional<box<float, 2>> box,
                     const render_style& style) override;
    void render_reflection(box<int, 2> area, int line) override;
    void render_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style) override;
    void render_clipped_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style,
                             const box<int, 2>& clip) override;

private:
    bool open_driver(const brightloom::driver& entry, const display_settings& settings);
    void apply_gamma();
    native_bitmap* native_copy(const bitmap& source);
    int scale() const;
    vector<int, 2> offset() const;
    template <typename T> box<T, 2> to_window(const box<T, 2>& b) const;
    vertex_quad to_window(const vertex_quad& vertices) const;

    std::unique_ptr<display_impl> driver;
    std::string title;
    float gamma = 1.0f;
};

} // namespace corvane::brightloom
