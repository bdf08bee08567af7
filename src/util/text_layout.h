#pragma once

#include "util/vector.h"

#include <boost/container/vector.hpp>

#include <string>
#include <vector>

namespace corvane {

class freetype_font;

// The characters of a UTF-8 text placed in lines at one pixel size: a line feed starts
// a new line; lines are never broken for width.
class text_layout {
public:
    struct placed_char {
        unsigned int code = 0;
        int size = 0;
        int x = 0; // pen position of the glyph's origin on the line
    };

    struct line {
        std::vector<placed_char> chars;
        int width = 0;    // right edge of the line's ink
        int size = 0;     // largest pixel size on the line
        int baseline = 0; // from the top of the layout
        int ascent = 0;
        int descent = 0;
    };

    // The font must outlive the layout. Text that is not valid UTF-8 throws utf8-cpp's
    // exceptions.
    text_layout(const std::string& text, const freetype_font& font, int size);

    // Appends an empty line.
    void end_line();
    // Appends a character to the last line, starting one when there is none. The
    // layout's size and baselines are not recomputed.
    void add_char(unsigned int code, int size);

    boost::container::vector<line> lines;
    const freetype_font* font;
    vector<int, 2> size;

private:
    void place_lines();
};

} // namespace corvane
