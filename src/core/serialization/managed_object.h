#pragma once

#include "core/serialization/gc_visitor.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace corvane {

class base_ptr;
class garbage_collector;

// Base of objects shared through counted references (gc_ptr) that may form cycles.
// A new object holds its creator's reference; start_tracking hands it to the garbage
// collector, which from then on owns that reference and breaks unreachable cycles by
// finalizing their members. An object never tracked is owned by whoever made it (a
// static, a member, a local); destroying it nulls every gc_ptr still pointing at it.
// Everything here belongs to one thread.
class managed_object {
public:
    // gc_refs between collections: not tracked, or tracked and at rest.
    static constexpr std::uint64_t untracked = 0xFFFFFFFF;
    static constexpr std::uint64_t at_rest = 0xFFFFFFFE;

    managed_object() noexcept;
    managed_object(const managed_object&) = delete;
    managed_object& operator=(const managed_object&) = delete;

    // "<address> of type <dynamic type name>".
    virtual std::string to_string() const;
    virtual ~managed_object();
    // Calls visit once for every counted reference the object holds.
    virtual void traverse(const gc_visitor& visit);
    // Releases every reference the object holds and nulls it.
    virtual void finalize();

    void incr_ref_count() noexcept { ++ref_count; }
    // At 0 the object is finalized and, unless finalize took a new reference to it,
    // deleted. Releases that happen meanwhile are queued and run after it, in order, so
    // a long chain is freed without recursion. A finalize that throws is logged and its
    // object kept.
    void decr_ref_count();
    // Hands the object to the collector; the caller must hold it through a gc_ptr.
    // Throws error (and changes nothing) when no gc_ptr holds it or the collector is
    // not running.
    void start_tracking();

    std::uint64_t get_ref_count() const noexcept { return ref_count; }
    bool is_tracked() const noexcept { return gc_refs != untracked; }

private:
    friend class base_ptr;
    friend class garbage_collector;

    void link_after(managed_object* before) noexcept;
    void unlink() noexcept;
    void release_referrers();
    void release_unreferenced() noexcept;

    managed_object* prev;
    managed_object* next;
    std::uint64_t ref_count = 1;
    std::uint64_t gc_refs = untracked;
    // The addresses of the gc_ptrs that point here while the object is not tracked.
    std::unordered_set<base_ptr*> referrers;
};

// Releases a reference and nulls it: the visitor finalize uses.
struct release_reference_fn {
    void operator()(base_ptr& p) const;
};
inline constexpr release_reference_fn release_reference{};

} // namespace corvane
