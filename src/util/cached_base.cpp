/*
 * Keeps every queued cached object in one list under a mutex, oldest at the front.
 * update_queued_state moves an object to the back or removes it, and release_some_cached_objects
 * walks the list from the front.
 */
#include "util/cached_base.h"

#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>

#include <cstddef>

namespace corvane {

// The one process-wide queue, oldest object at the front.
class cached_object_queue {
public:
    static cached_object_queue& instance() {
        static cached_object_queue queue;
        return queue;
    }

    // The stored iterator lets the object be found and removed in constant time before it is put
    // back at the end.
    void update(cached_base& object, bool queued) {
        const boost::lock_guard<boost::mutex> lock(mutex_);
        if (object.position_) {
            objects_.erase(*object.position_);
            object.position_.reset();
        }
        if (queued)
            object.position_ = objects_.insert(objects_.end(), &object);
    }

    bool release_some() {
        const boost::lock_guard<boost::mutex> lock(mutex_);
        // Half rounded up: five queued objects allow three releases.
        std::size_t remaining = (objects_.size() + 1) / 2;
        bool released = false;
        for (auto it = objects_.begin(); remaining > 0 && it != objects_.end();) {
            cached_base* const object = *it++;
            if (object->release_cache()) {
                released = true;
                --remaining;
            }
        }
        return released;
    }

private:
    boost::mutex mutex_;
    std::list<cached_base*> objects_;
};

// Building the queue here, before this object is complete, makes the queue outlive any static
// cached object, whose destructor still unqueues itself.
cached_base::cached_base() {
    cached_object_queue::instance();
}

cached_base::cached_base(const cached_base&) : cached_base() {}

cached_base& cached_base::operator=(const cached_base&) {
    return *this;
}

cached_base::~cached_base() {
    update_queued_state(false);
}

void cached_base::update_queued_state(bool queued) {
    cached_object_queue::instance().update(*this, queued);
}

bool release_some_cached_objects() {
    return cached_object_queue::instance().release_some();
}

} // namespace corvane
