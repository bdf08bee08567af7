#pragma once

#include "util/box.h"

#include <boost/throw_exception.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace corvane {

template <typename T, std::size_t N> class multi_array;

// A two-dimensional array over an index box (upper corner exclusive). Element (x, y)
// is stored at offset + x * x_stride + y * y_stride.
template <typename T> class multi_array<T, 2> {
public:
    multi_array() = default;
    explicit multi_array(const vector<int, 2>& size, const T& fill = T())
        : multi_array(box<int, 2>(vector<int, 2>(0, 0), size), fill) {}
    explicit multi_array(const box<int, 2>& bounds, const T& fill = T()) { reset(bounds, fill); }

    // Re-shapes to a dense array with x stride 1 and y stride equal to the width, every
    // element `fill`. A negative side, or more elements than an int can count, throws
    // std::length_error rather than wrapping to a small array.
    void reset(const box<int, 2>& bounds, const T& fill = T()) {
        const std::int64_t w = std::int64_t(bounds.max.x) - bounds.min.x;
        const std::int64_t h = std::int64_t(bounds.max.y) - bounds.min.y;
        if (w < 0 || h < 0 || w * h > INT_MAX)
            BOOST_THROW_EXCEPTION(std::length_error("multi_array: invalid bounds"));
        elements_.assign(static_cast<std::size_t>(w * h), fill);
        bounds_ = bounds;
        x_stride_ = 1;
        y_stride_ = int(w);
        offset_ = -(bounds.min.x + std::ptrdiff_t(bounds.min.y) * w);
    }

    // Moves the array to new bounds: elements inside both the old and the new bounds
    // keep their values, the others become T().
    void resize(const box<int, 2>& bounds) {
        if (bounds == bounds_)
            return;
        multi_array moved(bounds);
        const box<int, 2> kept = intersection(bounds, bounds_);
        for (int y = kept.min.y; y < kept.max.y; ++y)
            for (int x = kept.min.x; x < kept.max.x; ++x)
                moved(x, y) = (*this)(x, y);
        *this = std::move(moved);
    }

    const box<int, 2>& bounds() const { return bounds_; }
    vector<int, 2> size() const { return bounds_.size(); }
    int width() const { return size().x; }
    int height() const { return size().y; }
    bool empty() const { return elements_.empty(); }
    int x_stride() const { return x_stride_; }
    int y_stride() const { return y_stride_; }
    std::ptrdiff_t offset() const { return offset_; }

    T& operator()(int x, int y) { return elements_[index(x, y)]; }
    const T& operator()(int x, int y) const { return elements_[index(x, y)]; }
    T& operator[](const vector<int, 2>& p) { return (*this)(p.x, p.y); }
    const T& operator[](const vector<int, 2>& p) const { return (*this)(p.x, p.y); }

    // Row y from its first element; rows are contiguous since the x stride is 1.
    T* row(int y) { return elements_.data() + index(bounds_.min.x, y); }
    const T* row(int y) const { return elements_.data() + index(bounds_.min.x, y); }

    // The element store, in storage order.
    T* data() { return elements_.data(); }
    const T* data() const { return elements_.data(); }
    std::vector<T>& elements() { return elements_; }
    const std::vector<T>& elements() const { return elements_; }

    friend bool operator==(const multi_array&, const multi_array&) = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(offset_ + std::ptrdiff_t(x) * x_stride_ +
                                        std::ptrdiff_t(y) * y_stride_);
    }

    box<int, 2> bounds_{};
    std::vector<T> elements_;
    int x_stride_ = 1;
    int y_stride_ = 0;
    std::ptrdiff_t offset_ = 0;
};

} // namespace corvane
