#include "core/serialization/managed_object.h"

#include "core/serialization/base_ptr.h"
#include "core/serialization/garbage_collector.h"
#include "util/exception.h"

#include <boost/format.hpp>

#include <typeinfo>
#include <vector>

namespace corvane {

namespace {

// Objects whose count reached 0 while another release was running, in order. The
// outermost release empties it, so a released chain never nests its releases.
struct release_queue {
    bool running = false;
    std::vector<managed_object*> objects;
};

release_queue& pending_releases() {
    // Never destroyed: objects may still be released while statics go away.
    static release_queue* const queue = new release_queue;
    return *queue;
}

} // namespace

managed_object::managed_object() noexcept : prev(this), next(this) {}

std::string managed_object::to_string() const {
    return (boost::format("%s of type %s") % static_cast<const void*>(this) % typeid(*this).name()).str();
}

managed_object::~managed_object() {
    if (!is_tracked())
        release_referrers();
    unlink();
    ref_count = untracked;
    gc_refs = untracked;
    referrers.clear();
}

void managed_object::release_referrers() {
    // Releasing a reference removes it from the set, so walk a copy.
    const std::vector<base_ptr*> copy(referrers.begin(), referrers.end());
    for (base_ptr* p : copy)
        if (p->ptr == this)
            release_reference(*p);
}

void managed_object::traverse(const gc_visitor&) {}

void managed_object::finalize() {
    traverse(release_reference);
}

void managed_object::decr_ref_count() {
    if (--ref_count != 0)
        return;
    release_queue& queue = pending_releases();
    queue.objects.push_back(this);
    if (queue.running)
        return;
    queue.running = true;
    // Entries are added while the loop runs; index, never iterate.
    for (std::size_t i = 0; i < queue.objects.size(); ++i)
        queue.objects[i]->release_unreferenced();
    queue.objects.clear();
    queue.running = false;
}

// Releases run inside destructors of references, so a finalize that fails is reported
// and its object kept rather than the failure passed on.
void managed_object::release_unreferenced() noexcept {
    try {
        finalize();
    } catch (...) {
        log_error("Error occurred while finalizing object %s", to_string());
        log_current_exception();
        return;
    }
    if (ref_count == 0)
        delete this;
    else
        log_warning("Object ressurected in finalize function: %s", to_string());
}

void managed_object::start_tracking() {
    if (is_tracked())
        BOOST_THROW_EXCEPTION(error("Object is already tracked by the garbage collector"));
    if (ref_count <= 1)
        BOOST_THROW_EXCEPTION(error("Object must be held by a gc_ptr before it is tracked"));
    garbage_collector& collector = garbage_collector::instance();
    --ref_count;
    gc_refs = at_rest;
    referrers.clear();
    collector.track(*this);
}

void managed_object::link_after(managed_object* before) noexcept {
    prev = before;
    next = before->next;
    next->prev = this;
    before->next = this;
}

void managed_object::unlink() noexcept {
    prev->next = next;
    next->prev = prev;
    prev = this;
    next = this;
}

} // namespace corvane
