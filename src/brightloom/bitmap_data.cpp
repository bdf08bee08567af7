/*
 * Stores a bitmap's pixel and light arrays, allocating each on first use, and keeps three things
 * derived from the pixels: opacity flags computed on demand, a per-key cache of transformed
 * copies, and a driver copy. Data that holds a driver copy is linked into a process-wide ring
 * hanging off root(), and unlinking takes it out again. Every scaling call runs reset_cached
 * first, so no stale flag, cached copy or driver copy outlives a change to the pixels.
 */
#include "brightloom/bitmap_data.h"

#include "brightloom/pixel_scalers.h"
#include "brightloom/transform_bitmap.h"
#include "util/image/image_array.h"
#include "util/image/pixel.h"

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <stdexcept>

namespace corvane::brightloom {

namespace {

// A key equal to this default makes get_transformed return the pixel array itself rather than a
// cached copy.
const bitmap_transformation_key default_key{};

void check_factor(int n) {
    if (n < 1)
        BOOST_THROW_EXCEPTION(std::invalid_argument("bitmap scale factor below 1"));
}

// Rounds toward negative infinity where C++ division rounds toward zero: floor_div(-3, 2) takes
// -3/2 = -1, sees a nonzero remainder and a negative a, and gives -2.
int floor_div(int a, int n) {
    return a / n - (a % n != 0 && a < 0 ? 1 : 0);
}

// Leaves a non-empty array untouched, so a repeated call never wipes pixels already written.
void alloc(multi_array<unsigned int, 2>& array, vector<int, 2> size, unsigned int fill) {
    if (array.empty())
        array.reset(box<int, 2>(vector<int, 2>(0, 0), size), fill);
}

} // namespace

bitmap_data::bitmap_data() : flags_valid(true) {}

bitmap_data::bitmap_data(vector<int, 2> size) : bitmap_data_base(size) {}

bitmap_data::bitmap_data(const bitmap_data& other)
    : bitmap_data_base(other), pixels(other.pixels), light_pixels(other.light_pixels),
      flags_valid(other.flags_valid), has_transparent(other.has_transparent),
      has_translucent(other.has_translucent) {}

bitmap_data::~bitmap_data() {
    if (native)
        flush();
    // Only the root can be in the ring without a driver copy: it takes its members out.
    while (prev != this)
        prev->flush();
}

bitmap_data& bitmap_data::root() {
    static bitmap_data ring_root;
    return ring_root;
}

void bitmap_data::alloc_pixels() const {
    if (!pixels.empty())
        return;
    alloc(pixels, size, transparent_pixel);
    flags_valid = false;
}

void bitmap_data::alloc_light_pixels() {
    alloc(light_pixels, size, 0);
}

void bitmap_data::dealloc_light_pixels() {
    light_pixels.reset(box<int, 2>());
}

const unsigned int* bitmap_data::operator[](unsigned int y) const {
    alloc_pixels();
    return pixels.row(int(y));
}

bool bitmap_data::is_opaque() const {
    set_flags();
    return !has_transparent && !has_translucent;
}

bool bitmap_data::has_alpha_channel() const {
    set_flags();
    return has_translucent;
}

void bitmap_data::set_flags() const {
    if (flags_valid)
        return;
    has_transparent = has_translucent = false;
    if (pixels.empty()) {
        // Absent pixels read as fully transparent.
        has_transparent = size.x > 0 && size.y > 0;
    }
    // A top byte of 0xFF counts as fully transparent and 0x01 to 0xFE as translucent; 0x00 is
    // opaque and sets neither flag.
    for (unsigned int p : pixels.elements()) {
        has_transparent |= p >= 0xFF000000u;
        has_translucent |= p >= 0x01000000u && p < 0xFF000000u;
    }
    flags_valid = true;
}

void bitmap_data::set_native(native_bitmap* copy) {
    native.reset(copy);
    mark();
}

void bitmap_data::mark() {
    if (next != this)
        return;
    // Inserts just before the root, which is the ring's tail. The root's links start out pointing
    // at itself, so the first member ends up linked to the root in both directions.
    bitmap_data& r = root();
    prev = r.prev;
    next = &r;
    r.prev->next = this;
    r.prev = this;
}

void bitmap_data::reset_cached() {
    flags_valid = false;
    transformed.clear();
    drop_native();
}

void bitmap_data::flush() {
    if (!native)
        return;
    drop_native();
    transformed.clear();
}

void bitmap_data::drop_native() {
    native.reset();
    unlink();
}

void bitmap_data::unlink() {
    prev->next = next;
    next->prev = prev;
    // Self-links mark the data as outside the ring, which is the condition mark tests before
    // inserting.
    next = prev = this;
}

const multi_array<unsigned int, 2>* bitmap_data::get_transformed(const bitmap_transformation_key& key) {
    alloc_pixels();
    if (key == default_key || !*this)
        return &pixels;
    // operator[] inserts an empty entry for a new key, and the transform runs only while that
    // entry is empty, so later calls with the same key reuse it.
    multi_array<unsigned int, 2>& entry = transformed[key];
    if (entry.empty())
        entry = transform_bitmap(pixels, key);
    return &entry;
}

template <typename Scaler> void bitmap_data::scale_arrays(Scaler scaler, int factor) {
    pixels = scaler(pixels);
    light_pixels = scaler(light_pixels);
    size = size * factor;
    hot_spot = hot_spot * factor;
}

void bitmap_data::scale_up(int n) {
    check_factor(n);
    if (n == 1)
        return;
    reset_cached();
    // Splits n into Scale2x and Scale3x passes. For n = 12 it runs 2x, 2x and 3x and ends at 1;
    // for n = 10 it runs 2x once and then replicates by the remaining 5.
    for (; n % 2 == 0; n /= 2)
        scale_arrays(scale2x, 2);
    for (; n % 3 == 0; n /= 3)
        scale_arrays(scale3x, 3);
    if (n != 1)
        scale_up_fast(n);
}

void bitmap_data::scale_up_fast(int n) {
    check_factor(n);
    if (n == 1)
        return;
    reset_cached();
    scale_arrays([n](const multi_array<unsigned int, 2>& a) { return replicate_pixels(a, n); }, n);
}

void bitmap_data::scale_down(int n) {
    check_factor(n);
    if (n == 1 || !*this)
        return;
    reset_cached();
    pixels = scale_down_image(pixels, n);
    light_pixels = scale_down_image(light_pixels, n);
    size = scale_down_size(size, n);
    // Floor division keeps negative hot spots on the block grid: a hot spot of -1 at n = 4 becomes
    // -1, not 0.
    hot_spot = vector<int, 2>(floor_div(hot_spot.x, n), floor_div(hot_spot.y, n));
}

} // namespace corvane::brightloom
