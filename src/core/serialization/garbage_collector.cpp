/*
 * Collects reference cycles generation by generation. Collecting generation g first splices every
 * younger generation into it. Each object's gc_refs then starts at its ref_count and loses one for
 * every reference held inside the generation. Whatever remains referenced from outside, and
 * everything reachable from it, is marked at rest. The rest is finalized, and the survivors move
 * one generation up. The static busy flag turns away a collection requested while another runs,
 * such as one triggered by tracking during a finalize.
 */
#include "core/serialization/garbage_collector.h"

#include "core/auto_init_ptr.h"
#include "core/serialization/base_ptr.h"
#include "util/exception.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace corvane {

namespace {

// track collects on the 512th tracked object, because the check tests the count before it is
// incremented; collect resets the count to 0.
constexpr std::int32_t objects_per_collection = 512;
// The first 15 collections take generation 0 and the 16th takes generation 1, which resets
// generation 0's counter; the same holds one level up.
constexpr std::int32_t collections_per_generation = 16;
// On shutdown, full collections repeat, at most 16 times, while each one finalizes something.
constexpr int shutdown_collections = 16;

auto_init_ptr<garbage_collector> service("garbage collector", 1);

} // namespace

bool garbage_collector::busy = false;

garbage_collector::garbage_collector() = default;

garbage_collector::~garbage_collector() {
    // The loop stops at the first full collection that finalizes nothing or is turned away as
    // busy.
    for (int i = 0; i < shutdown_collections && collect_generation(generation_count - 1); ++i) {
    }
    report_leaks();
}

garbage_collector& garbage_collector::instance() {
    if (!service)
        BOOST_THROW_EXCEPTION(error("The garbage collector is not running"));
    return *service;
}

void garbage_collector::report_leaks() {
    // Each leaked object is logged and then unlinked until its sentinel's list is empty.
    for (managed_object& head : sentinels) {
        while (head.next != &head) {
            managed_object* const o = head.next;
            log_error("Uncollected object: %s (ref_count = %s)", o->to_string(), o->ref_count);
            // Leaked objects must not keep pointing at the sentinels, which go now.
            o->unlink();
        }
    }
}

void garbage_collector::track(managed_object& o) {
    // New objects go to the front of generation 0.
    o.link_after(&sentinels[0]);
    if (tracked_count++ < objects_per_collection - 1)
        return;
    collect_generation(generation_to_collect());
}

int garbage_collector::generation_to_collect() {
    for (int g = 0; g < generation_count - 1; ++g)
        if (collections_of_generation[g]++ < collections_per_generation - 1)
            return g;
    return generation_count - 1;
}

void garbage_collector::merge_into(int from, int to) {
    managed_object& source = sentinels[from];
    // An empty source is skipped, since its first and last would be the sentinel itself.
    if (source.next == &source)
        return;
    managed_object& target = sentinels[to];
    managed_object* const first = source.next;
    managed_object* const last = source.prev;
    // Splices the whole source list onto the tail of the target in constant time, then leaves the
    // source empty.
    first->prev = target.prev;
    target.prev->next = first;
    last->next = &target;
    target.prev = last;
    source.next = &source;
    source.prev = &source;
}

bool garbage_collector::collect_generation(int g) {
    // The range is checked before busy, so a bad g throws even during a collection.
    if (g < 0 || g >= generation_count)
        BOOST_THROW_EXCEPTION(error("Garbage collector generation " + std::to_string(g) + " is outside 0 to " +
                                    std::to_string(generation_count - 1)));
    if (busy)
        return false;
    busy = true;
    bool finalized = false;
    try {
        collect(g, finalized);
    } catch (...) {
        // A failed collection leaves the generation at rest and the collector usable.
        for_each_in(g, [](managed_object& o) { o.gc_refs = managed_object::at_rest; });
        busy = false;
        throw;
    }
    busy = false;
    return finalized;
}

void garbage_collector::collect(int g, bool& finalized) {
    // Younger generations join g first, so references from them count as internal.
    for (int i = 0; i < g; ++i)
        merge_into(i, g);
    tracked_count = 0;
    for (int i = 0; i < g; ++i)
        collections_of_generation[i] = 0;
    managed_object& head = sentinels[g];
    log_info("Collecting garbage, generation %s, %s objects.", g, prepare(head));
    subtract_internal_references(head);
    mark_reachable_from_outside(head);
    finalized = sweep(head);
    // Survivors move up; the oldest generation keeps its own.
    if (g < generation_count - 1)
        merge_into(g, g + 1);
}

std::uint64_t garbage_collector::prepare(managed_object& head) {
    std::uint64_t count = 0;
    for (managed_object* o = head.next; o != &head; o = o->next) {
        ++count;
        // Between collections, every tracked object should be at rest; anything else is logged but
        // still collected.
        if (o->gc_refs != managed_object::at_rest)
            log_critical("Object in garbage collector not marked reachable:\n  %s of type %s, ref_count %s, "
                         "gc_refs %s.\n",
                         static_cast<const void*>(o), typeid(*o).name(), o->ref_count, o->gc_refs);
        o->gc_refs = o->ref_count;
    }
    return count;
}

// Afterwards an object's gc_refs counts the references from outside the generation.
void garbage_collector::subtract_internal_references(managed_object& head) {
    const auto subtract = [](base_ptr& p) {
        managed_object* const t = p.get();
        // Only objects in this generation have gc_refs below at_rest, so references to other
        // objects are ignored. Two objects that point only at each other, each with ref_count 1,
        // both drop to 0. The check against 0 stops an underflow.
        if (t && t->gc_refs < managed_object::at_rest && t->gc_refs > 0)
            --t->gc_refs;
    };
    for (managed_object* o = head.next; o != &head; o = o->next)
        o->traverse(subtract);
}

// Everything reachable from an object held from outside is marked at rest; an explicit
// stack keeps long chains off the call stack.
void garbage_collector::mark_reachable_from_outside(managed_object& head) {
    std::vector<managed_object*> stack;
    const auto mark = [&stack](base_ptr& p) {
        managed_object* const t = p.get();
        // This rescues objects whose gc_refs fell to 0 but that are reachable from an object
        // referenced from outside.
        if (t && t->gc_refs < managed_object::at_rest) {
            t->gc_refs = managed_object::at_rest;
            stack.push_back(t);
        }
    };
    for (managed_object* o = head.next; o != &head; o = o->next) {
        // An object at 0 is skipped for now; it is rescued if marking reaches it later.
        if (o->gc_refs == 0 || o->gc_refs >= managed_object::at_rest)
            continue;
        o->gc_refs = managed_object::at_rest;
        o->traverse(mark);
        while (!stack.empty()) {
            managed_object* const t = stack.back();
            stack.pop_back();
            t->traverse(mark);
        }
    }
}

// Finalizes every unreachable object. The walk holds the current and the next object,
// so objects deleted by the releases unlink themselves without breaking it.
bool garbage_collector::sweep(managed_object& head) {
    bool finalized = false;
    // The sentinel maps to a null reference, which ends the walk.
    const auto held = [&head](managed_object* o) { return base_ptr(o != &head ? o : nullptr); };
    base_ptr current = held(head.next);
    while (current) {
        base_ptr following = held(current.get()->next);
        managed_object* const o = current.get();
        // Once marking is done, every object is either 0 or at rest, so resetting the 0 ones
        // leaves the whole generation at rest for the next collection.
        if (o->gc_refs == 0) {
            o->gc_refs = managed_object::at_rest;
            o->finalize();
            finalized = true;
        }
        current = std::move(following);
    }
    return finalized;
}

bool collect_garbage() {
    // Collecting the oldest generation sweeps every younger one with it.
    return garbage_collector::instance().collect_generation(garbage_collector::generation_count - 1);
}

} // namespace corvane
