#pragma once

#include "core/serialization/base_ptr.h"

#include <type_traits>
#include <utility>

namespace corvane {

// A typed counted reference: a base_ptr whose target is a T.
template <typename T> class gc_ptr : public base_ptr {
public:
    gc_ptr() noexcept = default;
    gc_ptr(std::nullptr_t) noexcept {}
    explicit gc_ptr(T* p) : base_ptr(p) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> gc_ptr(const gc_ptr<U>& other)
        : base_ptr(static_cast<T*>(other.get())) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> gc_ptr(gc_ptr<U>&& other) : base_ptr(std::move(other)) {}

    void reset(T* p = nullptr) { base_ptr::reset(p); }

    T* get() const noexcept { return static_cast<T*>(ptr); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }

private:
    template <typename U, typename... Args> friend gc_ptr<U> make_managed(Args&&... args);

    gc_ptr(T* p, adopt_tag tag) noexcept : base_ptr(p, tag) {}
};

// Makes a T, hands it to the garbage collector and returns the one reference to it.
template <typename T, typename... Args> gc_ptr<T> make_managed(Args&&... args) {
    T* const raw = new T(std::forward<Args>(args)...);
    // A reference of ours besides the creator's, which tracking drops; counted directly,
    // so no address is registered with the object only to be forgotten again.
    raw->incr_ref_count();
    try {
        raw->start_tracking();
    } catch (...) {
        delete raw; // never tracked, so ours to delete
        throw;
    }
    return gc_ptr<T>(raw, typename gc_ptr<T>::adopt_tag());
}

// The object behind a reference as a U, or null when it is none.
template <typename U, typename T> gc_ptr<U> dynamic_gc_cast(const gc_ptr<T>& p) {
    return gc_ptr<U>(dynamic_cast<U*>(p.get()));
}

} // namespace corvane
