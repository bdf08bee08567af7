// Counts the allocations of the whole test program while a counter is armed: the global
// operators new and delete below replace the library's for every test of this folder and
// only forward to malloc and free otherwise.
#include "audio/isong_source.h"

#include "isong_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace corvane::audio {
namespace {

// Allocations made by f alone.
template <typename F> long allocations_of(F f) {
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations.load();
}

TEST(IsongSourceAllocation, SteadyReadsAllocateNothing) {
    const auto song = test::start_song(
        "play 'long'; play 'x_%s' if p; wait 100000; jump far; :far: wait 100000;",
        {{qstring("long"), test::ramp_clip(400000)}, {qstring("x_"), test::constant_clip(3, 400000)}});
    std::vector<short> buffer(4096);
    song->read(buffer.data(), buffer.size());
    song->set_parameter("p", 1);
    song->read(buffer.data(), buffer.size());
    // Two voices, one of them still fading in, and the wait running out into the next.
    EXPECT_EQ(allocations_of([&] {
                  for (int i = 0; i < 80; ++i)
                      song->read(buffer.data(), buffer.size() - static_cast<std::size_t>(i % 3) * 2);
              }),
              0);
}

TEST(IsongSourceAllocation, TheCounterSeesAllocations) {
    EXPECT_GT(allocations_of([] {
                  int* volatile p = new int(1);
                  delete p;
              }),
              0);
}

} // namespace
} // namespace corvane::audio
