#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace corvane::tessera {

class object;

// Counted handle to an object: the last handle released deletes it. The count is a plain
// integer, so handles belong to the main thread.
template <typename T> class ptr {
public:
    ptr() noexcept = default;
    ptr(std::nullptr_t) noexcept {}
    ptr(T* p) noexcept : p_(p) { acquire(); }
    ptr(const ptr& other) noexcept : p_(other.p_) { acquire(); }
    ptr(ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> ptr(const ptr<U>& other)
    noexcept : p_(other.get()) { acquire(); }
    ~ptr() { release(); }

    // The new target is counted before the old one is let go, so assigning an object that
    // only the old target holds keeps it alive.
    ptr& operator=(const ptr& other) noexcept {
        reset(other.p_);
        return *this;
    }
    ptr& operator=(ptr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(p_, std::exchange(other.p_, nullptr));
            drop(old);
        }
        return *this;
    }
    ptr& operator=(T* p) noexcept {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) noexcept {
        if (p == p_)
            return;
        if (p)
            p->incr_ref_count();
        drop(std::exchange(p_, p));
    }

    T* get() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    template <typename U> friend bool operator==(const ptr& a, const ptr<U>& b) noexcept {
        return a.get() == b.get();
    }
    friend bool operator==(const ptr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    void acquire() const noexcept {
        if (p_)
            p_->incr_ref_count();
    }
    void release() noexcept { drop(std::exchange(p_, nullptr)); }
    static void drop(T* p) noexcept {
        if (p && p->decr_ref_count() == 0)
            delete p;
    }

    T* p_ = nullptr;
};

// The handle as a more specific kind, or null when the object is not of that kind.
template <typename T, typename U> ptr<T> ptr_cast(const ptr<U>& p) {
    return ptr<T>(dynamic_cast<T*>(p.get()));
}

} // namespace corvane::tessera
