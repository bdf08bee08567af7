#pragma once

#include "brightloom/render_style.h"
#include "util/box.h"

namespace corvane::brightloom {

class bitmap_data;
class display_impl;

// A display driver's copy of a bitmap, owned by the bitmap's data, which deletes it
// as soon as the pixels change or the driver goes away.
class native_bitmap {
public:
    native_bitmap(bitmap_data* data, display_impl* owner) : data(data), owner(owner) {}
    native_bitmap(const native_bitmap&) = delete;
    native_bitmap& operator=(const native_bitmap&) = delete;
    virtual ~native_bitmap() = default;

    // Draws the source box of the copy onto the destination box of its owner; by default
    // as the quad that rects_to_vertices makes of the two boxes.
    virtual void render(const box<float, 2>& dst, const box<float, 2>& src, const render_style& style);

    bitmap_data* data;   // not owning
    display_impl* owner; // not owning
};

} // namespace corvane::brightloom
