#pragma once

#include "core/serialization/managed_object.h"

#include <array>
#include <cstdint>

namespace corvane {

// The generational cycle collector: four generation lists of tracked objects, the
// youngest 0. Every 512th object that starts tracking triggers a collection of
// generation 0, every 16th of those one of generation 1 instead, and so on; survivors
// move one generation up. One instance runs, as the start-up service "garbage
// collector"; destroying it collects what it can and reports what is left.
class garbage_collector {
public:
    static constexpr int generation_count = 4;

    garbage_collector();
    ~garbage_collector();
    garbage_collector(const garbage_collector&) = delete;
    garbage_collector& operator=(const garbage_collector&) = delete;

    // The running collector; throws error when the service is not running.
    static garbage_collector& instance();

    // Collects generation g and every younger one; true when it finalized anything.
    // A collection requested while one runs does nothing and returns false; a g outside
    // 0 to 3 throws error.
    bool collect_generation(int g);

    // The objects of a generation, front to back (for diagnostics and tests).
    template <typename F> void for_each_in(int g, F f) const {
        const managed_object& head = sentinels[g];
        for (managed_object* o = head.next; o != &head; o = o->next)
            f(*o);
    }
    int tracked_since_collection() const { return tracked_count; }

private:
    friend class managed_object;

    // Links a newly tracked object into generation 0 and triggers collections.
    void track(managed_object& o);
    int generation_to_collect();
    void merge_into(int from, int to);
    std::uint64_t prepare(managed_object& head);
    void subtract_internal_references(managed_object& head);
    void mark_reachable_from_outside(managed_object& head);
    bool sweep(managed_object& head);
    void collect(int g, bool& finalized);
    void report_leaks();

    std::array<managed_object, generation_count> sentinels;
    std::int32_t tracked_count = 0;
    std::array<std::int32_t, generation_count - 1> collections_of_generation{};

    static bool busy;
};

// A full collection of every generation.
bool collect_garbage();

} // namespace corvane
