#pragma once

#include <utility>

namespace corvane::sser {

// The heap box of a nested container inside a value. Unlike boost's own recursive wrapper,
// moving a box hands its container over instead of allocating a new one, so values move
// cheaply (and without throwing) when arrays grow or trees are built. A moved-from box owns
// nothing: it reads as an empty container and makes a fresh one when first changed.
template <typename T> class value_box {
public:
    using type = T;

    value_box() : p_(new T) {}
    value_box(const value_box& other) : p_(new T(other.get())) {}
    value_box(value_box&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    value_box(const T& content) : p_(new T(content)) {}
    value_box(T&& content) : p_(new T(std::move(content))) {}
    ~value_box() { delete p_; }

    value_box& operator=(const value_box& other) {
        get() = other.get();
        return *this;
    }
    value_box& operator=(value_box&& other) noexcept {
        swap(other);
        return *this;
    }
    value_box& operator=(const T& content) {
        get() = content;
        return *this;
    }
    value_box& operator=(T&& content) {
        get() = std::move(content);
        return *this;
    }

    void swap(value_box& other) noexcept { std::swap(p_, other.p_); }

    T& get() { return *get_pointer(); }
    const T& get() const { return *get_pointer(); }
    T* get_pointer() {
        if (!p_)
            p_ = new T;
        return p_;
    }
    const T* get_pointer() const { return p_ ? p_ : &empty(); }

private:
    static const T& empty() {
        static const T nothing;
        return nothing;
    }

    T* p_;
};

} // namespace corvane::sser
