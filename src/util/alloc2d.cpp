/*
 * Carves requested rectangles out of a free list. alloc takes the free box that fits best, hands
 * out its top-left part and puts back up to two leftover strips, while dealloc only returns a box
 * to the list. Both keep free_area_ in step, so comparing it with total_area_ shows how much is in
 * use.
 */
#include "util/alloc2d.h"

#include <cstddef>
#include <optional>

namespace corvane {

namespace {

// Widened before multiplying so a side product past INT_MAX does not overflow.
std::int64_t area64(const vector<int, 2>& size) {
    return static_cast<std::int64_t>(size.x) * size.y;
}

// Exact fits score one per matching side; a fit that does not score lower is taken
// when it is smaller, and on equal area the later box wins.
std::optional<std::size_t> best_fit(const boost::container::vector<box<int, 2>>& boxes,
                                    const vector<int, 2>& size) {
    std::optional<std::size_t> best;
    int best_score = -1;
    std::int64_t best_area = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const int w = width(boxes[i]), h = height(boxes[i]);
        if (w < size.x || h < size.y)
            continue;
        // For a 10x4 request, a 10x8 box scores 1 and a 10x4 box scores 2.
        const int score = (w == size.x) + (h == size.y);
        const std::int64_t area = static_cast<int>(static_cast<std::int64_t>(w) * h);
        if (score > best_score || (score == best_score && area <= best_area)) {
            best = i;
            best_score = score;
            best_area = area;
        }
    }
    return best;
}

} // namespace

alloc2d::alloc2d(const vector<int, 2>& size)
    : total_area_(area64(size)),
      free_area_(total_area_), free_boxes_{box<int, 2>(vector<int, 2>(0, 0), size)} {}

box<int, 2> alloc2d::alloc(const vector<int, 2>& size) {
    const std::optional<std::size_t> chosen = best_fit(free_boxes_, size);
    if (!chosen)
        return box<int, 2>();
    const box<int, 2> b = free_boxes_[*chosen];
    free_boxes_.erase(free_boxes_.begin() + static_cast<std::ptrdiff_t>(*chosen));
    // Guillotine cut of a 10x8 box at (0,0) for 4x3: the right strip (4,0)-(10,8) keeps the full
    // height, and the lower strip (0,3)-(4,8) only the allocated width.
    const vector<int, 2> corner = b.min + size;
    if (width(b) > size.x)
        free_boxes_.emplace_back(vector<int, 2>(corner.x, b.min.y), b.max);
    if (height(b) > size.y)
        free_boxes_.emplace_back(vector<int, 2>(b.min.x, corner.y), vector<int, 2>(corner.x, b.max.y));
    free_area_ -= area64(size);
    return box<int, 2>(b.min, corner);
}

void alloc2d::dealloc(const box<int, 2>& b) {
    free_area_ += static_cast<int>(static_cast<std::int64_t>(width(b)) * height(b));
    free_boxes_.push_back(b);
}

} // namespace corvane
