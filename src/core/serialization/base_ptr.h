#pragma once

#include "core/serialization/managed_object.h"

#include <utility>

namespace corvane {

// A counted reference to a managed object (null allowed). While its target is not
// tracked, the reference's own address stands in the target's referrers, so the
// target can null it when it is destroyed; copies and moves keep that set exact.
class base_ptr {
public:
    base_ptr() noexcept = default;
    explicit base_ptr(managed_object* p) : ptr(p) { take(); }
    base_ptr(const base_ptr& other) : ptr(other.ptr) { take(); }
    base_ptr(base_ptr&& other) : ptr(other.ptr) {
        if (ptr && !ptr->is_tracked()) {
            ptr->referrers.erase(&other);
            ptr->referrers.insert(this);
        }
        other.ptr = nullptr;
    }
    ~base_ptr() { release(); }

    base_ptr& operator=(const base_ptr& other) {
        reset(other.ptr);
        return *this;
    }
    base_ptr& operator=(base_ptr&& other) {
        if (this != &other) {
            base_ptr moved(std::move(other));
            swap(moved);
        }
        return *this;
    }

    // Takes the new target before releasing the old one, so resetting to the object
    // the pointer already holds never drops it.
    void reset(managed_object* p = nullptr) {
        base_ptr taken(p);
        swap(taken);
    }

    void swap(base_ptr& other) {
        managed_object* const a = ptr;
        managed_object* const b = other.ptr;
        if (a == b)
            return;
        if (a && !a->is_tracked()) {
            a->referrers.erase(this);
            a->referrers.insert(&other);
        }
        if (b && !b->is_tracked()) {
            b->referrers.erase(&other);
            b->referrers.insert(this);
        }
        ptr = b;
        other.ptr = a;
    }

    managed_object* get() const noexcept { return ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }

    friend bool operator==(const base_ptr& a, const base_ptr& b) noexcept { return a.ptr == b.ptr; }

protected:
    // Takes over a reference already counted for a tracked object.
    struct adopt_tag {};
    base_ptr(managed_object* p, adopt_tag) noexcept : ptr(p) {}

    managed_object* ptr = nullptr;

private:
    friend struct release_reference_fn;
    friend class managed_object;

    void take() {
        if (!ptr)
            return;
        if (!ptr->is_tracked())
            ptr->referrers.insert(this);
        ptr->incr_ref_count();
    }
    // Nulls the pointer first, so a release that reaches this pointer again sees null.
    void release() {
        managed_object* const p = ptr;
        if (!p)
            return;
        if (!p->is_tracked())
            p->referrers.erase(this);
        ptr = nullptr;
        p->decr_ref_count();
    }
};

inline void release_reference_fn::operator()(base_ptr& p) const {
    p.release();
}

} // namespace corvane
