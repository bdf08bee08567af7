/*
 * Reads a font face from in-memory file bytes with FreeType and answers metric and glyph queries
 * at a pixel size. Every query first goes through set_size, which changes the face's size only
 * when it differs from the last one and caches ascent, descent and line skip for it. Glyph queries
 * go through render_char, which fills the face's single glyph slot; bounds_of and copy_rows then
 * turn that slot into a coverage array placed against the pen on the baseline. Each load
 * overwrites the slot, so a slot's data has to be read before the next query on the same font. All
 * fonts share one library handle, which lives only while some font holds it.
 */
#include "util/freetype_font.h"

#include "util/freetype_glyph.h"
#include "util/log.h"

#include <boost/throw_exception.hpp>
#include <boost/weak_ptr.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <stdexcept>

namespace corvane {

namespace {

// The shared pointer's deleter, so a failed shutdown is only logged, and the heap cell holding the
// handle is freed either way.
void release_library(FT_Library* holder) {
    if (FT_Done_FreeType(*holder) != 0)
        log_error("Unable to shut down freetype library");
    delete holder;
}

// The process-wide library: fonts hold the only strong references, so it is shut
// down with the last font and made again by the next.
boost::shared_ptr<FT_Library> shared_library() {
    static boost::weak_ptr<FT_Library> weak;
    if (boost::shared_ptr<FT_Library> library = weak.lock())
        return library;
    FT_Library handle = nullptr;
    if (FT_Init_FreeType(&handle) != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load freetype library"));
    // The handle is put in a heap cell so the shared pointer can own it with release_library as
    // its deleter.
    boost::shared_ptr<FT_Library> library(new FT_Library(handle), release_library);
    weak = library;
    return library;
}

// 26.6 fixed point rounded up to whole pixels.
int whole_pixels(FT_Long value) {
    // Rounds up because FreeType values are in 64ths of a pixel: 64 gives 1, 65 gives (65 + 63) >>
    // 6 = 2, and 0 gives 0.
    return static_cast<int>((value + 63) >> 6);
}

void copy_rows(const FT_Bitmap& bitmap, multi_array<unsigned char, 2>& glyph) {
    const box<int, 2>& b = glyph.bounds();
    // With a negative pitch the buffer starts at the bottom row.
    const unsigned char* top = bitmap.buffer;
    if (bitmap.pitch < 0)
        top -= std::ptrdiff_t(bitmap.pitch) * (bitmap.rows - 1);
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        const unsigned char* in = top + std::ptrdiff_t(row) * bitmap.pitch;
        unsigned char* out = glyph.row(b.min.y + int(row));
        // A mono bitmap packs eight pixels per byte, high bit first, and each bit becomes 0 or
        // 255. For example, x = 10 reads bit 5 of byte 1. A gray bitmap is copied as it is.
        for (unsigned int x = 0; x < bitmap.width; ++x)
            out[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((in[x / 8] >> (7 - x % 8)) & 1) * 255 : in[x];
    }
}

box<int, 2> bounds_of(const FT_GlyphSlotRec_& slot) {
    // A glyph without pixels, such as a space, gets the default box and so an empty array.
    if (slot.bitmap.width == 0 || slot.bitmap.rows == 0)
        return box<int, 2>();
    // The bearings are measured from the pen, with Y positive upward. It is negated because box
    // rows grow downward: a bearing of 640 (10 px) with 12 rows spans y -10 to 2.
    const vector<int, 2> min(whole_pixels(slot.metrics.horiBearingX),
                             -whole_pixels(slot.metrics.horiBearingY));
    return box<int, 2>(min, min + vector<int, 2>(int(slot.bitmap.width), int(slot.bitmap.rows)));
}

} // namespace

// data_ is a member because FreeType reads the bytes for as long as the face lives. library_ and
// data_ are declared before face_, so both are ready when the face is made.
freetype_font::freetype_font(const std::string& data) : library_(shared_library()), data_(data) {
    if (FT_New_Memory_Face(*library_, reinterpret_cast<const FT_Byte*>(data_.data()), FT_Long(data_.size()),
                           0, &face_) != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load font"));
}

freetype_font::~freetype_font() {
    // This runs before the members are destroyed, so the face goes before its bytes and before the
    // library reference.
    FT_Done_Face(face_);
}

void freetype_font::set_size(int size) const {
    // size_ starts at 0, so the first nonzero size always takes effect. A size of 0 returns here
    // and leaves the metrics at 0.
    if (size == size_)
        return;
    if (FT_Set_Pixel_Sizes(face_, FT_UInt(size), FT_UInt(size)) != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to set font size"));
    size_ = size;
    // FT_MulFix scales font units to 26.6 pixels. The metrics come from the face's bounding box,
    // which bounds every glyph. yMin lies below the baseline and is negative, so descent is
    // negated to come out positive.
    const FT_Fixed y_scale = face_->size->metrics.y_scale;
    ascent_ = whole_pixels(FT_MulFix(face_->bbox.yMax, y_scale));
    descent_ = -whole_pixels(FT_MulFix(face_->bbox.yMin, y_scale));
    line_skip_ = whole_pixels(FT_MulFix(face_->height, y_scale));
}

int freetype_font::get_ascent(int size) const {
    set_size(size);
    return ascent_;
}

int freetype_font::get_descent(int size) const {
    set_size(size);
    return descent_;
}

int freetype_font::get_line_skip(int size) const {
    set_size(size);
    return line_skip_;
}

void freetype_font::load_char(int size, unsigned int code) const {
    set_size(size);
    // This only loads the glyph, without rendering it, which is enough for its advance.
    if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT) != 0)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load glyph"));
}

int freetype_font::get_advance(int size, unsigned int code, unsigned int) const {
    load_char(size, code);
    return whole_pixels(face_->glyph->metrics.horiAdvance);
}

FT_GlyphSlotRec_* freetype_font::render_char(int size, unsigned int code) const {
    set_size(size);
    if (!render_bounded_char(face_, code))
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load glyph"));
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    // copy_rows reads only 8-bit gray and 1-bit mono. Any other mode is refused unless the bitmap
    // is empty.
    const bool readable = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (bitmap.width != 0 && bitmap.rows != 0 && !readable)
        BOOST_THROW_EXCEPTION(std::runtime_error("Unable to load glyph"));
    return face_->glyph;
}

box<int, 2> freetype_font::get_glyph_bounds(int size, unsigned int code) const {
    // The glyph is fully rendered just to learn its bounds.
    return bounds_of(*render_char(size, code));
}

multi_array<unsigned char, 2> freetype_font::get_glyph(int size, unsigned int code) const {
    const FT_GlyphSlotRec_& slot = *render_char(size, code);
    // The array is zero-filled, then every bitmap row is copied into it.
    multi_array<unsigned char, 2> glyph(bounds_of(slot), 0);
    copy_rows(slot.bitmap, glyph);
    return glyph;
}

} // namespace corvane
