#pragma once

#include "util/box.h"
#include "util/multi_array.h"

#include <boost/shared_ptr.hpp>

#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_GlyphSlotRec_;

namespace corvane {

// An outline font face read with FreeType from the bytes of a font file, answering
// metric and glyph questions at any pixel size. All fonts share one FreeType library,
// which lives while some font holds it. Sizes are pixel sizes, codes Unicode code points.
class freetype_font {
public:
    // Throws std::runtime_error "Unable to load freetype library" or "Unable to load font".
    explicit freetype_font(const std::string& data);
    freetype_font(const freetype_font&) = delete;
    freetype_font& operator=(const freetype_font&) = delete;
    ~freetype_font();

    // Sets the face's size and recomputes the metrics; the current size is left alone.
    void set_size(int size) const;

    int get_ascent(int size) const;
    int get_descent(int size) const;
    int get_line_skip(int size) const;

    void load_char(int size, unsigned int code) const;
    // Whole pixels; no kerning, so `next` does not change the result.
    int get_advance(int size, unsigned int code, unsigned int next) const;
    // The bounds of get_glyph(size, code).
    box<int, 2> get_glyph_bounds(int size, unsigned int code) const;
    // Coverage 0-255 with bounds relative to the pen on the baseline; a glyph without a
    // bitmap is the empty array over (0, 0) to (0, 0).
    multi_array<unsigned char, 2> get_glyph(int size, unsigned int code) const;

private:
    FT_GlyphSlotRec_* render_char(int size, unsigned int code) const;

    boost::shared_ptr<FT_LibraryRec_*> library_;
    std::string data_;
    FT_FaceRec_* face_ = nullptr;
    mutable int size_ = 0;
    mutable int ascent_ = 0;
    mutable int descent_ = 0;
    mutable int line_skip_ = 0;
};

} // namespace corvane
