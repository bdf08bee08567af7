#pragma once

#include "util/box.h"
#include "util/vector.h"

#include <boost/container/vector.hpp>

#include <cstdint>

namespace corvane {

// Places rectangles into one large area: a free list of boxes, split guillotine-wise
// on each allocation and never merged.
class alloc2d {
public:
    explicit alloc2d(const vector<int, 2>& size);

    // The rectangle handed out, or the box (0, 0)-(0, 0) when no free box is big enough.
    box<int, 2> alloc(const vector<int, 2>& size);
    // Makes b free again; it is not checked against the boxes already free.
    void dealloc(const box<int, 2>& b);

    std::int64_t total_area() const { return total_area_; }
    std::int64_t free_area() const { return free_area_; }
    const boost::container::vector<box<int, 2>>& free_boxes() const { return free_boxes_; }

private:
    std::int64_t total_area_;
    std::int64_t free_area_;
    boost::container::vector<box<int, 2>> free_boxes_;
};

} // namespace corvane
