#pragma once

#include "game/shell/font.h"

#include <memory>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace corvane::tessera {

// The one FreeType library, shared by every face through singleton_helper: it lives until
// the last face and the program's static data are gone.
class freetype_library {
public:
    // Throws std::runtime_error "Unable to load freetype library".
    freetype_library();
    ~freetype_library();
    freetype_library(const freetype_library&) = delete;
    freetype_library& operator=(const freetype_library&) = delete;

    FT_LibraryRec_* handle = nullptr;
};

// A face over a font file's bytes, which it keeps, shared by the fonts of every size made
// from the file; the face remembers the last pixel size set on it.
class freetype_font_data {
public:
    // Throws std::runtime_error "Unable to load font".
    explicit freetype_font_data(std::string file);
    ~freetype_font_data();
    freetype_font_data(const freetype_font_data&) = delete;
    freetype_font_data& operator=(const freetype_font_data&) = delete;

    // Sets the face's pixel size unless it is set already; throws std::runtime_error
    // "Unable to set font size".
    FT_FaceRec_* at_size(int size);

private:
    std::shared_ptr<freetype_library> library;
    std::string bytes;
    FT_FaceRec_* face = nullptr;
    int size = 0;
};

// An outline font at one pixel size. Glyphs are grey coverage shaded on their edges over a
// black shadow one pixel right and down; metrics come from the face's bounding box and
// line height, rounded up to whole pixels.
class freetype_font : public font {
public:
    freetype_font(std::shared_ptr<freetype_font_data> data, int size);

    int get_ascent() const override { return ascent; }
    int get_descent() const override { return descent; }
    int get_line_skip() const override { return line_skip; }

protected:
    void render_glyph(int code, glyph& out) override;

private:
    std::shared_ptr<freetype_font_data> data;
    int size;
    int ascent = 0;
    int descent = 0;
    int line_skip = 0;
};

} // namespace corvane::tessera
