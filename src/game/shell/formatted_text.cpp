#include "game/shell/formatted_text.h"

#include "game/shell/font.h"
#include "game/shell/lenient_utf8.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

namespace corvane::tessera {

namespace {

constexpr int default_colour = -1;
constexpr std::size_t colour_digits = 6;
// The digits and the one byte after them.
constexpr std::size_t colour_markup = colour_digits + 1;

// The plain text and the colour in force at each of its bytes.
struct marked_text {
    std::string text;
    std::vector<int> colours;
};

int read_hex(const std::string& digits) {
    std::istringstream in(digits);
    int value = 0;
    in >> std::hex >> value;
    return value;
}

marked_text parse_markup(const std::string& source) {
    marked_text marked;
    int colour = default_colour;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char byte = source[i];
        if (byte == '}') {
            colour = default_colour;
        } else if (byte == '{') {
            // Near the end only the bytes left are read and removed.
            const std::size_t left = source.size() - i - 1;
            if (left > 0)
                colour = read_hex(source.substr(i + 1, std::min(left, colour_digits)));
            i += std::min(left, colour_markup);
        } else {
            marked.text += byte;
            marked.colours.push_back(colour);
        }
    }
    return marked;
}

// Where a line would end: its bytes end before `end`, the pen stands at `pen` there, and
// the next line starts at the first byte from `resume` on that is not a space.
struct wrap_point {
    std::size_t end;
    int pen;
    std::size_t resume;
};

// Splits the plain text into lines: each a range of its bytes, each byte one glyph.
class line_breaker {
public:
    line_breaker(font& f, const std::string& text, int width) : f(f), text(text), limit(width) {}

    // The byte ranges of the lines; `width` is then the widest line's measure.
    std::vector<std::pair<std::size_t, std::size_t>> run();

    int width = 0;

private:
    int code_at(std::size_t i) { return static_cast<unsigned char>(text[i]); }
    void end_line_at_line_feed(std::size_t i);
    bool place(std::size_t i);
    wrap_point hard_break(std::size_t i) const;
    void wrap(const wrap_point& at);
    void measure_to(int pen_after, std::size_t last);

    font& f;
    const std::string& text;
    const int limit;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    std::size_t next = 0;
    int pen = 0;
    bool after_space = true;
    std::optional<wrap_point> remembered;
};

std::vector<std::pair<std::size_t, std::size_t>> line_breaker::run() {
    while (next < text.size()) {
        const std::size_t i = next;
        if (text[i] == '\n') {
            end_line_at_line_feed(i);
            continue;
        }
        if (text[i] == ' ') {
            if (!after_space)
                remembered = wrap_point{i, pen, i};
            after_space = true;
        } else {
            after_space = false;
        }
        if (place(i))
            ++next;
        else
            wrap(remembered ? *remembered : hard_break(i));
    }
    if (text.size() > start) {
        measure_to(pen, text.size() - 1);
        lines.emplace_back(start, text.size());
    }
    return lines;
}

// A line ended by a line feed or the end of the text is measured from the pen after its
// last glyph, one advance more than a wrapped line.
void line_breaker::measure_to(int pen_after, std::size_t last) {
    width = std::max(width, pen_after + f.get_right_extent(code_at(last)));
}

void line_breaker::end_line_at_line_feed(std::size_t i) {
    if (i > start)
        measure_to(pen, i - 1);
    lines.emplace_back(start, i);
    start = next = i + 1;
    remembered.reset();
    after_space = true;
    pen = 0;
}

// Puts the glyph on the line and tells whether it fits.
bool line_breaker::place(std::size_t i) {
    const int code = code_at(i);
    if (i == start)
        pen = f.get_left_extent(code);
    if (pen + std::max(f.get_right_extent(code), f.get_advance(code)) >= limit)
        return false;
    pen += f.get_advance(code);
    return true;
}

// A break inside a word: before the glyph that did not fit, moved back to the start of
// the UTF-8 sequence it belongs to; when that would leave the line empty, after the
// line's first character instead.
wrap_point line_breaker::hard_break(std::size_t i) const {
    const std::size_t sequence = sequence_start(text, i);
    int at = pen;
    if (sequence > start) {
        for (std::size_t j = sequence; j < i; ++j)
            at -= f.get_advance(static_cast<unsigned char>(text[j]));
        return {sequence, at, sequence};
    }
    const std::size_t end = start + sequence_length(text, start);
    for (std::size_t j = i; j < end; ++j)
        at += f.get_advance(static_cast<unsigned char>(text[j]));
    return {end, at, end};
}

void line_breaker::wrap(const wrap_point& at) {
    const int last = code_at(at.end - 1);
    width = std::max(width, at.pen - f.get_advance(last) + f.get_right_extent(last));
    lines.emplace_back(start, at.end);
    next = at.resume;
    while (next < text.size() && text[next] == ' ')
        ++next;
    start = next;
    remembered.reset();
    after_space = true;
    pen = 0;
}

formatted_text::line runs_of(const marked_text& marked, std::size_t begin, std::size_t end) {
    formatted_text::line runs;
    for (std::size_t i = begin; i < end; ++i) {
        if (runs.empty() || runs.back().colour != marked.colours[i])
            runs.push_back({std::string(), marked.colours[i]});
        runs.back().text += marked.text[i];
    }
    return runs;
}

} // namespace

formatted_text::formatted_text(const std::string& source, int layout_width, boost::shared_ptr<font> f)
    : face(std::move(f)) {
    const marked_text marked = parse_markup(source);
    line_breaker breaker(*face, marked.text, layout_width);
    for (const auto& [begin, end] : breaker.run()) {
        lines.push_back(runs_of(marked, begin, end));
        length += int(end - begin);
    }
    width = breaker.width;
}

int formatted_text::get_height() const {
    if (lines.empty())
        return 0;
    return face->get_ascent() + face->get_descent() + face->get_line_skip() * int(lines.size() - 1) + 3;
}

void formatted_text::draw(int x, int y, unsigned int colour, int limit) const {
    const int shown = limit < 0 ? length : limit;
    int count = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const line& l = lines[index];
        if (l.empty())
            continue;
        int pen = x + face->get_left_extent(static_cast<unsigned char>(l.front().text.front()));
        const int top = y + face->get_line_skip() * int(index);
        for (const run& r : l) {
            const unsigned int word =
                r.colour == default_colour ? colour : (unsigned(r.colour) << 8) + (colour & 0xFF);
            const std::string text = denormalize_text(r.text);
            for (auto p = text.begin(); p != text.end();) {
                if (count >= shown)
                    return;
                const unsigned int code = next_code_point(p, text.end());
                face->draw_char(pen, top, int(code), word);
                pen += face->get_advance(int(code));
                ++count;
            }
        }
    }
}

} // namespace corvane::tessera
