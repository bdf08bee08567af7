/*
 * Checks the process-wide queue of cached_base objects. update_queued_state(true) puts an object
 * at the back or moves it there, while update_queued_state(false) and destruction take it out.
 * release_some_cached_objects asks queued objects, front first, to release their caches. All tests
 * share that one queue, so each must leave it empty, which the objects' lifetimes within each test
 * bring about.
 */
#include "util/cached_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// Records every release request in a shared log and answers with a fixed value.
class recording_object : public cached_base {
public:
    recording_object(std::string name, std::vector<std::string>& asked, bool answer = true)
        : name_(std::move(name)), asked_(&asked), answer_(answer) {}

    // Records the request before answering, so a test sees every object asked, including those
    // that answer false.
    bool release_cache() override {
        asked_->push_back(name_);
        return answer_;
    }

private:
    std::string name_;
    std::vector<std::string>* asked_;
    bool answer_;
};

using names = std::vector<std::string>;

// Queues objects named after the answers, front first: "t0", "f1", ...
std::vector<std::unique_ptr<recording_object>> queued(const std::vector<bool>& answers, names& asked) {
    std::vector<std::unique_ptr<recording_object>> objects;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        objects.push_back(std::make_unique<recording_object>((answers[i] ? "t" : "f") + std::to_string(i),
                                                             asked, answers[i]));
        // Queued in index order, so object 0 is the oldest and is asked first.
        objects.back()->update_queued_state(true);
    }
    return objects;
}

TEST(CachedObjects, ReleasesTheOldestHalfThatHasSomethingToRelease) {
    struct row {
        std::vector<bool> answers;
        names asked;
        bool result;
    };
    // Objects are asked in queue order until (n + 1) / 2 have answered true or the queue ends.
    // Five true objects stop after three, and four after two. In the fourth row the two false
    // answers do not count, so all five are asked. The result tells whether any object answered
    // true.
    const row rows[] = {
        {{true, true, true, true, true}, {"t0", "t1", "t2"}, true},
        {{true, true, true, true}, {"t0", "t1"}, true},
        {{true}, {"t0"}, true},
        {{false, false, true, true, true}, {"f0", "f1", "t2", "t3", "t4"}, true},
        {{false, true, false, false}, {"f0", "t1", "f2", "f3"}, true},
        {{false, false, false}, {"f0", "f1", "f2"}, false},
        {{}, {}, false},
    };
    for (const row& r : rows) {
        names asked;
        const auto objects = queued(r.answers, asked);
        SCOPED_TRACE(::testing::PrintToString(r.asked));
        EXPECT_EQ(release_some_cached_objects(), r.result);
        EXPECT_EQ(asked, r.asked);
    }
}

TEST(CachedObjects, QueueingAgainMovesToTheBackAndReleasingKeepsTheOrder) {
    names asked;
    recording_object a("a", asked), b("b", asked), c("c", asked);
    a.update_queued_state(true);
    b.update_queued_state(true);
    c.update_queued_state(true);
    // Requeueing a moves it behind c, so the order is b, c, a, and the two releases needed out of
    // three go to b and c.
    a.update_queued_state(true);
    EXPECT_TRUE(release_some_cached_objects());
    EXPECT_EQ(asked, (names{"b", "c"}));
    asked.clear();
    // Released objects keep their places, so the second call asks b and c again.
    EXPECT_TRUE(release_some_cached_objects());
    EXPECT_EQ(asked, (names{"b", "c"}));
}

TEST(CachedObjects, UnqueuedAndDestroyedObjectsAreNotAsked) {
    names asked;
    recording_object a("a", asked), b("b", asked);
    a.update_queued_state(true);
    b.update_queued_state(false);
    {
        recording_object gone("gone", asked);
        gone.update_queued_state(true);
        // gone leaves the queue when it is destroyed; never was never queued.
        recording_object never("never", asked);
    }
    b.update_queued_state(true);
    b.update_queued_state(false);
    a.update_queued_state(false);
    // Unqueueing an object that is not queued changes nothing.
    a.update_queued_state(false);
    EXPECT_FALSE(release_some_cached_objects());
    EXPECT_TRUE(asked.empty());
}

TEST(CachedObjects, CopiesStartUnqueued) {
    names asked;
    recording_object a("a", asked);
    a.update_queued_state(true);
    recording_object copy(a);
    recording_object assigned("x", asked);
    // Both copies carry the name "a", so had either been queued, the log would hold "a" twice.
    assigned = a;
    EXPECT_TRUE(release_some_cached_objects());
    EXPECT_EQ(asked, (names{"a"}));
}

class throwing_object : public cached_base {
public:
    bool release_cache() override { throw std::runtime_error("release failed"); }
};

TEST(CachedObjects, AnExceptionFromReleasePassesOnAndFreesTheLock) {
    names asked;
    {
        throwing_object bad;
        bad.update_queued_state(true);
        // bad is destroyed at the end of this block while still queued, and the release call that
        // follows must not block on the queue's lock.
        EXPECT_THROW(release_some_cached_objects(), std::runtime_error);
    }
    recording_object a("a", asked);
    a.update_queued_state(true);
    EXPECT_TRUE(release_some_cached_objects());
    EXPECT_EQ(asked, (names{"a"}));
}

class counting_object : public cached_base {
public:
    // Leaves the queue in its own destructor, before released is destroyed.
    ~counting_object() { update_queued_state(false); }
    bool release_cache() override {
        ++released;
        return true;
    }
    // Atomic because any thread's release call may ask this object.
    std::atomic<int> released{0};
};

TEST(CachedObjects, ThreadsQueueAndReleaseTogether) {
    std::vector<std::unique_ptr<counting_object>> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(std::make_unique<counting_object>());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 500; ++round) {
                // Each thread owns objects 2t and 2t+1. The first is unqueued every third round,
                // the second stays queued, and all four threads release at the same time.
                objects[static_cast<std::size_t>(2 * t)]->update_queued_state(round % 3 != 0);
                objects[static_cast<std::size_t>(2 * t + 1)]->update_queued_state(true);
                release_some_cached_objects();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    int total = 0;
    for (const auto& object : objects)
        total += object->released;
    EXPECT_GT(total, 0);
    for (const auto& object : objects)
        object->update_queued_state(false);
    EXPECT_FALSE(release_some_cached_objects());
}

} // namespace
} // namespace corvane
