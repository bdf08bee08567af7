#pragma once

#include "util/box.h"

#include <cstddef>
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

    // Re-shapes to a dense array with x stride 1 and y stride equal to the width.
    void reset(const box<int, 2>& bounds, const T& fill = T()) {
        bounds_ = bounds;
        const int w = bounds.empty() ? 0 : corvane::width(bounds);
        const int h = bounds.empty() ? 0 : corvane::height(bounds);
        x_stride_ = 1;
        y_stride_ = w;
        offset_ = -(bounds.min.x * x_stride_ + bounds.min.y * y_stride_);
        elements_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    }

    const box<int, 2>& bounds() const { return bounds_; }
    vector<int, 2> size() const { return bounds_.empty() ? vector<int, 2>() : bounds_.size(); }
    int width() const { return size().x; }
    int height() const { return size().y; }
    bool empty() const { return elements_.empty(); }
    int x_stride() const { return x_stride_; }
    int y_stride() const { return y_stride_; }
    int offset() const { return offset_; }

    T& operator()(int x, int y) { return elements_[index(x, y)]; }
    const T& operator()(int x, int y) const { return elements_[index(x, y)]; }
    T& operator[](const vector<int, 2>& p) { return (*this)(p.x, p.y); }
    const T& operator[](const vector<int, 2>& p) const { return (*this)(p.x, p.y); }

    // The element store, in storage order.
    T* data() { return elements_.data(); }
    const T* data() const { return elements_.data(); }
    std::vector<T>& elements() { return elements_; }
    const std::vector<T>& elements() const { return elements_; }

    friend bool operator==(const multi_array&, const multi_array&) = default;

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(offset_ + x * x_stride_ + y * y_stride_); }

    box<int, 2> bounds_{};
    std::vector<T> elements_;
    int x_stride_ = 1;
    int y_stride_ = 0;
    int offset_ = 0;
};

} // namespace corvane
