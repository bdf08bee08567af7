#include "game/world/aura.h"

#include <algorithm>
#include <cstdint>

namespace corvane::tessera {

namespace {

constexpr unsigned int transparent = 0xFF000000;
constexpr unsigned int shape_mark = 0x01FFFFFF;

struct spot {
    int x, y;
};

// The result's pixels, reached row by row: the bitmap's own point access makes the pixels
// writable again on every call, far too slow for a pixel loop.
class aura_canvas {
public:
    explicit aura_canvas(bitmap& b) : width_(b.get_dimensions().x), height_(b.get_dimensions().y) {
        rows_.reserve(std::size_t(height_));
        for (int y = 0; y < height_; ++y)
            rows_.push_back(b[y]);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    unsigned int& at(spot s) { return rows_[std::size_t(s.y)][s.x]; }
    unsigned int at(spot s) const { return rows_[std::size_t(s.y)][s.x]; }

    // Whether a 4-neighbour inside the bitmap has the colour.
    bool touches(spot s, unsigned int colour) const {
        return (s.x > 0 && at({s.x - 1, s.y}) == colour) || (s.x + 1 < width_ && at({s.x + 1, s.y}) == colour) ||
               (s.y > 0 && at({s.x, s.y - 1}) == colour) || (s.y + 1 < height_ && at({s.x, s.y + 1}) == colour);
    }

    template <typename Visit> void for_each_neighbour(spot s, Visit&& visit) const {
        if (s.x > 0)
            visit(spot{s.x - 1, s.y});
        if (s.x + 1 < width_)
            visit(spot{s.x + 1, s.y});
        if (s.y > 0)
            visit(spot{s.x, s.y - 1});
        if (s.y + 1 < height_)
            visit(spot{s.x, s.y + 1});
    }

    template <typename Visit> void for_each_spot(Visit&& visit) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                visit(spot{x, y});
    }

private:
    int width_;
    int height_;
    std::vector<unsigned int*> rows_;
};

// One pass exactly as the rule reads: row by row, in place, so that a pixel coloured early
// in the pass can make its right and lower neighbours take the colour too. Needed when the
// pass's colour equals the previous one or the previous colour is the transparent one.
void scan_pass(aura_canvas& canvas, unsigned int previous, unsigned int colour) {
    canvas.for_each_spot([&](spot s) {
        if (canvas.at(s) == transparent && canvas.touches(s, previous))
            canvas.at(s) = colour;
    });
}

// The transparent pixels next to a non-transparent one: the only pixels a pass can colour
// when its previous colour is not the transparent one.
class aura_frontier {
public:
    explicit aura_frontier(const aura_canvas& canvas)
        : canvas_(canvas), listed_(std::size_t(canvas.width()) * std::size_t(canvas.height())) {}

    void rebuild() {
        std::fill(listed_.begin(), listed_.end(), false);
        spots_.clear();
        for (int y = 0; y < canvas_.height(); ++y)
            for (int x = 0; x < canvas_.width(); ++x)
                if (canvas_.at({x, y}) != transparent)
                    add_neighbours_of({x, y});
    }

    // A pass whose colour differs from the previous one, which is not the transparent one:
    // what it colours cannot change any other pixel's test, so the order does not matter
    // and only the frontier needs looking at.
    void ring_pass(aura_canvas& canvas, unsigned int previous, unsigned int colour) {
        coloured_.clear();
        std::size_t kept = 0;
        for (const spot s : spots_) {
            if (canvas.touches(s, previous)) {
                canvas.at(s) = colour;
                coloured_.push_back(s);
            } else {
                spots_[kept++] = s;
            }
        }
        spots_.resize(kept);
        for (const spot s : coloured_)
            add_neighbours_of(s);
    }

private:
    void add_neighbours_of(spot s) {
        canvas_.for_each_neighbour(s, [this](spot n) {
            const std::size_t index = std::size_t(n.y) * std::size_t(canvas_.width()) + std::size_t(n.x);
            if (canvas_.at(n) == transparent && !listed_[index]) {
                listed_[index] = true;
                spots_.push_back(n);
            }
        });
    }

    const aura_canvas& canvas_;
    std::vector<bool> listed_;
    std::vector<spot> spots_;
    std::vector<spot> coloured_;
};

void mark_shape(aura_canvas& canvas, const bitmap& source, int n) {
    const vector<int, 2> in = source.get_dimensions();
    for (int y = 0; y < in.y; ++y)
        for (int x = 0; x < in.x; ++x)
            if (source[vector<int, 2>(x, y)] < transparent)
                canvas.at({x + n, y + n}) = shape_mark;
}

} // namespace

bitmap generate_aura(const bitmap& source, const std::vector<unsigned int>& colours) {
    const int n = int(colours.size());
    const vector<int, 2> in = source.get_dimensions();
    bitmap result(unsigned(in.x + 2 * n), unsigned(in.y + 2 * n));
    aura_canvas canvas(result);
    canvas.for_each_spot([&](spot s) { canvas.at(s) = transparent; });
    mark_shape(canvas, source, n);
    aura_frontier frontier(canvas);
    frontier.rebuild();
    for (int j = 0; j < n; ++j) {
        const unsigned int previous = j == 0 ? shape_mark : colours[std::size_t(j - 1)];
        const unsigned int colour = colours[std::size_t(j)];
        if (colour == transparent)
            continue;
        if (colour != previous && previous != transparent) {
            frontier.ring_pass(canvas, previous, colour);
        } else {
            scan_pass(canvas, previous, colour);
            frontier.rebuild();
        }
    }
    canvas.for_each_spot([&](spot s) {
        if (canvas.at(s) == shape_mark)
            canvas.at(s) = transparent;
    });
    return result;
}

} // namespace corvane::tessera
