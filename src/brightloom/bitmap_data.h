#pragma once

#include "brightloom/bitmap_transformation_key.h"
#include "brightloom/native_bitmap.h"
#include "util/multi_array.h"

#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <memory>
#include <unordered_map>

namespace corvane::brightloom {

// Reference-counted image data; the count is atomic so handles may be copied anywhere.
template <typename Pixel>
class bitmap_data_base
    : public boost::intrusive_ref_counter<bitmap_data_base<Pixel>, boost::thread_safe_counter> {
public:
    virtual ~bitmap_data_base() = default;

    vector<int, 2> size;
    // The pixel drawn at the drawing origin.
    vector<int, 2> hot_spot;

protected:
    bitmap_data_base() = default;
    explicit bitmap_data_base(vector<int, 2> size) : size(size) {}
    bitmap_data_base(const bitmap_data_base&) = default;
};

// The pixels of a bitmap (0xTTRRGGBB, premultiplied) with everything derived from them:
// the opacity flags, the cache of transformed copies and the driver's copy. Every write
// to the pixels resets all three at once. The arrays are allocated on first need; an
// absent pixel array reads as fully transparent, an absent light array as unlit.
class bitmap_data : public bitmap_data_base<unsigned int> {
public:
    // 0 x 0, its opacity flags known (opaque, no alpha channel).
    bitmap_data();
    explicit bitmap_data(vector<int, 2> size);
    // The copy made on write: everything but the cache and the driver copy, outside the ring.
    bitmap_data(const bitmap_data& other);
    bitmap_data& operator=(const bitmap_data&) = delete;
    ~bitmap_data() override;

    // The process-wide ring of data that holds a driver copy hangs off this empty data.
    static bitmap_data& root();

    void set_hot_spot(vector<int, 2> p) { hot_spot = p; }

    // Allocate the array filled with 0xFF000000 (pixels) or 0 (light) when it is absent.
    // Allocating the pixels makes the opacity flags stale.
    void alloc_pixels() const;
    void alloc_light_pixels();
    void dealloc_light_pixels();

    // Row y of the pixels, allocating them when absent.
    const unsigned int* operator[](unsigned int y) const;
    bool operator!() const { return size.x == 0 && size.y == 0; }

    // Every pixel opaque.
    bool is_opaque() const;
    // Some pixel neither opaque nor fully transparent.
    bool has_alpha_channel() const;
    // Brings the opacity flags up to date.
    void set_flags() const;

    // Takes ownership of the driver copy, deleting the one it replaces, and joins the ring.
    void set_native(native_bitmap* copy);
    // Joins the ring at its tail when not in it yet.
    void mark();
    // What every write to the pixels does: flags stale, transformed copies and driver copy dropped.
    void reset_cached();
    // Drops the driver copy and the transformed copies, when there is a driver copy.
    void flush();

    // The pixels with the key applied, computed once per key until the pixels change.
    // The result stays valid until the cached state is reset.
    const multi_array<unsigned int, 2>* get_transformed(const bitmap_transformation_key& key);

    // In-place scaling by an integer factor n >= 1 (below 1 throws std::invalid_argument).
    // scale_up uses Scale2x and Scale3x for the factors 2 and 3 of n and replication for
    // the rest; scale_up_fast replicates; scale_down averages blocks.
    void scale_up(int n);
    void scale_up_fast(int n);
    void scale_down(int n);

    // Allocated lazily: logically the pixels exist, fully transparent, from creation.
    mutable multi_array<unsigned int, 2> pixels;
    // Never moves an entry, so a cached array keeps its address until the cache is cleared.
    std::unordered_map<bitmap_transformation_key, multi_array<unsigned int, 2>,
                       bitmap_transformation_key_hash>
        transformed;
    // Per pixel light 0x00RRGGBB; feeds none of the cached state.
    multi_array<unsigned int, 2> light_pixels;
    std::unique_ptr<native_bitmap> native;
    mutable bool flags_valid = false;
    mutable bool has_transparent = false;
    mutable bool has_translucent = false;
    // Ring links; data outside the ring links to itself.
    bitmap_data* next = this;
    bitmap_data* prev = this;

private:
    void drop_native();
    void unlink();
    // Replaces the pixel and light arrays by scaled copies and scales the size and hot spot.
    template <typename Scaler> void scale_arrays(Scaler scaler, int factor);
};

} // namespace corvane::brightloom
