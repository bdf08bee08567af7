#pragma once

#include <list>
#include <optional>

namespace corvane {

// Base of objects holding data they can drop and rebuild later. Queued objects are
// asked to drop it, oldest first, when memory runs low.
class cached_base {
public:
    // Drops the cached data; true when something was released. Runs with the queue's
    // lock held: it must not queue, unqueue or release objects itself.
    virtual bool release_cache() = 0;

    // true puts the object at the back (most recently used end) of the queue, moving
    // it there when already queued; false takes it out.
    void update_queued_state(bool queued);

protected:
    cached_base();
    // A copy is a new object: it starts unqueued, and assignment keeps the target's place.
    cached_base(const cached_base& other);
    cached_base& operator=(const cached_base& other);
    // Not virtual and so not public: objects are never deleted through this base.
    ~cached_base();

private:
    friend class cached_object_queue;

    std::optional<std::list<cached_base*>::iterator> position_;
};

// Asks the least recently queued half (rounded up) of the queued objects to release
// their data, passing over those that have nothing to release; true when one did.
bool release_some_cached_objects();

} // namespace corvane
