#pragma once

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace corvane::tessera {

class font;

// A text with colour markup laid out once into lines that fit a pixel width in a font,
// then measured and drawn, whole or as its first n characters.
//
// Markup: "{" and the next seven bytes set the colour from the first six, read as a
// hexadecimal number (the story boxes write "{rrggbb:"); "}" returns to the caller's
// colour. Lines break at spaces, which the break drops; a word too wide for a line breaks
// inside, never inside a UTF-8 sequence, and every line holds at least one character.
class formatted_text {
public:
    // Text of one colour: -1 for the colour given to draw, else 0xRRGGBB.
    struct run {
        std::string text;
        int colour = -1;

        friend bool operator==(const run&, const run&) = default;
    };
    using line = std::vector<run>;

    formatted_text() = default;
    formatted_text(const std::string& text, int width, boost::shared_ptr<font> font);

    int get_width() const { return width; }
    int get_height() const;
    // The bytes of all runs.
    int get_length() const { return length; }
    const std::vector<line>& get_lines() const { return lines; }

    // Draws the text with its top-left at (x, y), runs without a colour in the 0xRRGGBBAA
    // word, marked runs in their colour at its opacity. Only the first limit characters
    // are drawn; a negative limit draws everything. Never fails on invalid UTF-8.
    void draw(int x, int y, unsigned int colour, int limit) const;

private:
    boost::shared_ptr<font> face;
    std::vector<line> lines;
    int width = 0;
    int length = 0;
};

} // namespace corvane::tessera
