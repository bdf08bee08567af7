/*
 * Tests the generational garbage collector over objects from make_managed, which enter generation
 * 0 and are held through reference-counted gc_ptr. The tests cover when collections start and how
 * survivors move up through generations 0 to 3. They check that unreachable cycles are deleted and
 * that pointers from untracked objects keep their targets alive. They also cover release order and
 * depth, an object resurrected in finalize, recovery after an exception, argument checks, and
 * shutdown. Generation contents are read through for_each_in, and collections are observed through
 * the "Collecting garbage" info lines in the captured log.
 */
#include "core/serialization/garbage_collector.h"

#include "serialization_test_support.h"

#include <boost/container/vector.hpp>

namespace corvane::test {
namespace {

using collector_test = services_test;

// Counts generation g by visiting each of its objects.
std::size_t generation_size(int g) {
    std::size_t n = 0;
    garbage_collector::instance().for_each_in(g, [&n](const managed_object&) { ++n; });
    return n;
}

std::vector<std::string> collection_lines(const log_capture& log) {
    // rfind with position 0 only matches at the start, so this is a prefix test.
    std::vector<std::string> lines;
    for (const std::string& text : log.texts(log_level::info))
        if (text.rfind("Collecting garbage", 0) == 0)
            lines.push_back(text);
    return lines;
}

TEST_F(collector_test, the_collector_starts_before_the_registry_and_stops_after_it) {
    // Stopping early fixes the end of the log: the collector starts before the serializer and
    // stops after it.
    stop_services();
    const std::vector<std::string> lines = log.texts(log_level::info);
    const std::vector<std::string> expected{"Initializing garbage collector...", "Initializing serializer...",
                                            "All systems initialized.\n", "Uninitializing serializer...",
                                            "Uninitializing garbage collector..."};
    ASSERT_GE(lines.size(), expected.size());
    // Only the first five info lines are compared; more may follow.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
}

TEST_F(collector_test,
       the_512th_tracked_object_collects_generation_0_and_every_16th_collection_generation_1) {
    std::vector<gc_ptr<gc_node>> held;
    for (int i = 0; i < 511; ++i)
        held.push_back(make_managed<gc_node>());
    EXPECT_TRUE(collection_lines(log).empty());
    // The 512th tracked object triggers the first collection; all 512 are still held, so all move
    // to generation 1.
    held.push_back(make_managed<gc_node>());
    EXPECT_EQ(collection_lines(log),
              std::vector<std::string>{"Collecting garbage, generation 0, 512 objects."});
    EXPECT_EQ(generation_size(0), 0u);
    EXPECT_EQ(generation_size(1), 512u);
    // Each further 512 objects trigger another generation 0 collection, 16 in all by 8192 objects.
    for (int i = 512; i < 16 * 512; ++i)
        held.push_back(make_managed<gc_node>());
    const std::vector<std::string> lines = collection_lines(log);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[14], "Collecting garbage, generation 0, 512 objects.");
    // The 16th collection also collects generation 1, which by then holds 15 earlier batches plus
    // this one: 16 × 512 = 8192, all promoted to generation 2.
    EXPECT_EQ(lines[15], "Collecting garbage, generation 1, 8192 objects.");
    EXPECT_EQ(generation_size(2), 8192u);
    // The count of objects tracked since the last collection restarts at zero.
    EXPECT_EQ(garbage_collector::instance().tracked_since_collection(), 0);
}

TEST_F(collector_test, a_lone_cycle_is_deleted_and_a_cycle_held_from_outside_survives_and_is_promoted) {
    std::vector<const gc_node*> destroyed;
    gc_ptr<gc_node> outside;
    {
        gc_ptr<gc_node> a = make_managed<gc_node>(&destroyed);
        gc_ptr<gc_node> b = make_managed<gc_node>(&destroyed);
        // a and b refer only to each other, while c and d are also held through outside.
        a->a = b;
        b->a = a;
        gc_ptr<gc_node> c = make_managed<gc_node>(&destroyed);
        gc_ptr<gc_node> d = make_managed<gc_node>(&destroyed);
        c->a = d;
        d->a = c;
        outside = c;
    }
    EXPECT_TRUE(destroyed.empty());
    // true means something was deleted: the lone cycle a, b; the held cycle moves to generation 1.
    EXPECT_TRUE(garbage_collector::instance().collect_generation(0));
    EXPECT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(generation_size(0), 0u);
    EXPECT_EQ(generation_size(1), 2u);
    // d's single reference is c's field, since d's local pointer is gone.
    EXPECT_EQ(outside->a.get()->get_ref_count(), 1u);
    // Nothing in generation 1 is garbage, so false is returned, but the two survivors still move
    // up to generation 2.
    EXPECT_FALSE(garbage_collector::instance().collect_generation(1));
    EXPECT_EQ(generation_size(2), 2u);
    outside.reset();
    EXPECT_TRUE(collect_garbage());
}

TEST_F(collector_test, an_untracked_holder_keeps_a_cycle_alive) {
    std::vector<const gc_node*> destroyed;
    // owner is built on the stack, not by make_managed, so the collector does not track it; its
    // pointer counts as an outside reference.
    gc_node owner;
    {
        gc_ptr<gc_node> a = make_managed<gc_node>(&destroyed);
        gc_ptr<gc_node> b = make_managed<gc_node>(&destroyed);
        a->a = b;
        b->a = a;
        owner.a = a;
    }
    EXPECT_FALSE(collect_garbage());
    EXPECT_TRUE(destroyed.empty());
    owner.a.reset();
    EXPECT_TRUE(collect_garbage());
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST_F(collector_test,
       a_collection_of_generation_1_appends_generation_0_behind_it_and_promotes_to_the_end_of_2) {
    std::vector<gc_ptr<gc_node>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(make_managed<gc_node>());
    garbage_collector& gc = garbage_collector::instance();
    // Collecting a generation promotes its survivors, so the three move from generation 0 through
    // generation 1 to generation 2.
    gc.collect_generation(1); // the three now in generation 2
    held.push_back(make_managed<gc_node>());
    gc.collect_generation(0);                // the fourth in generation 1
    held.push_back(make_managed<gc_node>()); // the fifth in generation 0
    // The fifth object, from generation 0, goes behind the fourth, and both are placed after the
    // three already in generation 2.
    gc.collect_generation(1);
    std::vector<const managed_object*> order;
    gc.for_each_in(2, [&order](const managed_object& o) { order.push_back(&o); });
    // Front insertion in generation 0 reverses the first three.
    EXPECT_EQ(order, (std::vector<const managed_object*>{held[2].get(), held[1].get(), held[0].get(),
                                                         held[3].get(), held[4].get()}));
}

TEST_F(collector_test, destroying_an_untracked_object_nulls_every_pointer_to_it) {
    gc_ptr<gc_node> first;
    gc_ptr<managed_object> second;
    {
        gc_node local;
        first.reset(&local);
        second = first;
        EXPECT_EQ(local.get_ref_count(), 3u);
    }
    // Leaving the block destroys local, and that resets both pointers, whatever their pointer
    // type.
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(collector_test, pointers_moved_by_a_growing_vector_stay_registered_with_an_untracked_target) {
    boost::container::vector<gc_ptr<gc_node>> pointers;
    auto target = std::make_unique<gc_node>();
    for (int i = 0; i < 100; ++i)
        pointers.emplace_back(target.get());
    // Base count 1 plus 100 pointers gives 101.
    EXPECT_EQ(target->get_ref_count(), 101u);
    // Erasing the front half moves the remaining 50 pointers to new addresses, and the count drops
    // to 51.
    pointers.erase(pointers.begin(), pointers.begin() + 50);
    EXPECT_EQ(target->get_ref_count(), 51u);
    // Destroying the target must reach the moved pointers (ASan catches a stale address).
    target.reset();
    for (const auto& p : pointers)
        EXPECT_FALSE(p);
}

TEST_F(collector_test, releases_happen_in_order_without_nesting) {
    std::vector<const gc_node*> destroyed;
    gc_ptr<gc_node> a = make_managed<gc_node>(&destroyed);
    a->a = make_managed<gc_node>(&destroyed);
    static_cast<gc_node*>(a->a.get())->a = make_managed<gc_node>(&destroyed);
    const gc_node* const b = static_cast<const gc_node*>(a->a.get());
    const gc_node* const c = static_cast<const gc_node*>(b->a.get());
    const gc_node* const first = a.get();
    a.reset();
    // Each object is recorded before the next is released, in chain order a, b, c.
    EXPECT_EQ(destroyed, (std::vector<const gc_node*>{first, b, c}));
}

// Chains and cycles of 100,000 objects free without deep recursion (ASan's stack would
// overflow otherwise).
TEST_F(collector_test, long_chains_and_cycles_are_freed) {
    constexpr int length = 100000;
    std::vector<const gc_node*> destroyed;
    for (const bool cycle : {false, true}) {
        destroyed.clear();
        gc_ptr<gc_node> head = make_managed<gc_node>(&destroyed);
        gc_ptr<gc_node> tail = head;
        for (int i = 1; i < length; ++i) {
            gc_ptr<gc_node> next = make_managed<gc_node>(&destroyed);
            tail->a = next;
            tail = next;
        }
        if (cycle)
            tail->a = head;
        tail.reset();
        collect_garbage(); // marks the whole chain from its head
        // For the plain chain, dropping head frees every node through reference counts; a cycle
        // still holds head from its tail, so it needs a collection.
        head.reset();
        if (cycle)
            collect_garbage();
        EXPECT_EQ(destroyed.size(), static_cast<std::size_t>(length)) << "cycle " << cycle;
    }
}

// Stores itself in a list while it is finalized.
class resurrecting : public managed_object {
public:
    void finalize() override {
        // The base finalize runs first; the new gc_ptr to this then brings the object back.
        managed_object::finalize();
        if (survivors)
            survivors->push_back(gc_ptr<managed_object>(this));
    }
    std::vector<gc_ptr<managed_object>>* survivors = nullptr;
};

TEST_F(collector_test, an_object_stored_by_its_finalize_survives_with_a_warning) {
    std::vector<gc_ptr<managed_object>> survivors;
    gc_ptr<resurrecting> r = make_managed<resurrecting>();
    r->survivors = &survivors;
    // The text is taken before release, while r is still a live pointer.
    const std::string text = r->to_string();
    r.reset();
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_TRUE(log.has(log_level::warning, "Object ressurected in finalize function: " + text));
    // Clearing the list pointer stops a later finalize from pushing into the vector while it is
    // being cleared.
    static_cast<resurrecting*>(survivors[0].get())->survivors = nullptr;
    survivors.clear();
}

class failing_finalize : public gc_node {
public:
    // The first call throws and clears fail, so any later finalize of the same object goes on to
    // the base class.
    void finalize() override {
        if (fail) {
            fail = false;
            BOOST_THROW_EXCEPTION(error("finalize failed"));
        }
        gc_node::finalize();
    }
    bool fail = true;
};

TEST_F(collector_test, an_exception_leaving_a_collection_leaves_the_collector_usable) {
    {
        gc_ptr<failing_finalize> a = make_managed<failing_finalize>();
        gc_ptr<failing_finalize> b = make_managed<failing_finalize>();
        // Only a throws, so one collection meets exactly one failure.
        b->fail = false;
        a->a = b;
        b->a = a;
    }
    // The exception from finalize escapes collect_garbage with its message intact.
    EXPECT_EQ(message_of([] { collect_garbage(); }), "finalize failed");
    std::vector<const gc_node*> destroyed;
    {
        gc_ptr<gc_node> c = make_managed<gc_node>(&destroyed);
        c->a = c;
    }
    // A new self-cycle is still collected, no critical message was logged, and generation 3 is
    // left empty.
    EXPECT_TRUE(collect_garbage());
    EXPECT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(log.count(log_level::critical), 0u);
    EXPECT_EQ(generation_size(3), 0u);
}

TEST_F(collector_test, a_generation_outside_0_to_3_is_refused_and_the_collector_stays_usable) {
    std::vector<const gc_node*> destroyed;
    {
        gc_ptr<gc_node> a = make_managed<gc_node>(&destroyed);
        a->a = a;
    }
    // Neither a negative number nor a large one is accepted, and a refused call deletes nothing.
    for (const int g : {-1, 4, 1 << 30}) {
        EXPECT_EQ(message_of([g] { garbage_collector::instance().collect_generation(g); }),
                  "Garbage collector generation " + std::to_string(g) + " is outside 0 to 3");
    }
    EXPECT_TRUE(destroyed.empty());
    EXPECT_TRUE(collect_garbage());
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(collector_test, tracking_an_object_that_no_pointer_holds_throws_and_changes_nothing) {
    // No gc_ptr holds lone, so it keeps its base count of 1 and is deleted by hand.
    auto* lone = new gc_node;
    EXPECT_THROW(lone->start_tracking(), error);
    EXPECT_FALSE(lone->is_tracked());
    EXPECT_EQ(lone->get_ref_count(), 1u);
    EXPECT_EQ(generation_size(0), 0u);
    delete lone;
}

TEST_F(collector_test, shutdown_collects_cycles_and_reports_what_is_still_held) {
    std::vector<const gc_node*> destroyed;
    {
        gc_ptr<gc_node> a = make_managed<gc_node>(&destroyed);
        a->a = a;
    }
    // leaked is still held when services stop, so it survives the shutdown collection.
    gc_ptr<gc_node> leaked = make_managed<gc_node>(&destroyed);
    const std::string text = leaked->to_string();
    stop_services();
    EXPECT_EQ(destroyed.size(), 1u);
    // The shutdown collection deleted the self-cycle a, and the held object is reported as an
    // error with its count.
    EXPECT_TRUE(log.has(log_level::error, "Uncollected object: " + text + " (ref_count = 1)"));
    // The leaked object no longer links to the collector's freed lists.
    leaked.reset();
    // Releasing the last pointer after shutdown still destroys the object normally.
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST(collector_outside_its_service, tracking_and_collecting_throw_error) {
    // Without the fixture no collector is running, so tracking a new object throws.
    EXPECT_EQ(message_of([] { make_managed<gc_node>(); }), "The garbage collector is not running");
    EXPECT_THROW(collect_garbage(), error);
}

} // namespace
} // namespace corvane::test
