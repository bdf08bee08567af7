/*
 * Replaces every global operator new and delete with versions that pass each request through
 * counted_and_failing before taking memory from malloc or posix_memalign. The throwing forms go
 * through allocate_or_raise, which turns a null result into std::bad_alloc, while the nothrow
 * forms hand the null back. The only state is thread-local plain data: the public functions below
 * set and read it, and the operators consult it on every allocation. Every delete form frees with
 * std::free, which matches both ways the memory was obtained.
 */
#include "support/allocation_seam.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace corvane::test::allocation_seam {
namespace {

// none never fails; nth counts value down to the failing call; at_least compares each request's
// size with value.
enum class trigger { none, nth, at_least };

struct arming {
    trigger when = trigger::none;
    // Allocations left until the failing one, or the size that fails.
    std::size_t value = 0;
    // Set when the armed allocation has failed, and kept until disarm reads and clears it.
    bool failed = false;
};

// Plain data, so that reaching them never allocates, even from inside operator new.
constinit thread_local arming armed;
constinit thread_local bool counting = false;
constinit thread_local long counted = 0;

// Counts an allocation of the calling thread; true when it is the armed one, which fails.
bool counted_and_failing(std::size_t size) noexcept {
    // The count is taken before the arming check, so the allocation that fails is counted too.
    if (counting)
        ++counted;
    arming& a = armed;
    const bool due =
        (a.when == trigger::nth && --a.value == 0) || (a.when == trigger::at_least && size >= a.value);
    if (!due)
        return false;
    // Returning to none makes the arming fail only once; every later allocation succeeds.
    a.when = trigger::none;
    a.failed = true;
    return true;
}

void* allocate(std::size_t size) noexcept {
    if (counted_and_failing(size))
        return nullptr;
    // A zero-byte request asks for one byte, so a successful call never returns null and never
    // reports a spurious failure.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept {
    if (counted_and_failing(size))
        return nullptr;
    void* memory = nullptr;
    // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller ones are
    // raised; for example, 4 becomes 8 where pointers take 8 bytes.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    // If posix_memalign reports an error, the result is null, but failed is not set.
    return ::posix_memalign(&memory, align, size == 0 ? 1 : size) == 0 ? memory : nullptr;
}

// The pack is empty for the plain forms and holds one std::align_val_t for the aligned forms,
// which picks the matching allocate overload.
template <typename... Alignment> void* allocate_or_raise(std::size_t size, Alignment... alignment) {
    void* const memory = allocate(size, alignment...);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

void fail_nth(std::size_t n) {
    // Counting down from 0 would wrap around instead of reaching zero, so n 0 disarms.
    armed = arming{n == 0 ? trigger::none : trigger::nth, n, false};
}

void fail_first_of_at_least(std::size_t size) {
    armed = arming{trigger::at_least, size, false};
}

bool disarm() {
    const bool failed = armed.failed;
    // The default arming also clears failed, so a second disarm returns false.
    armed = arming{};
    return failed;
}

void start_counting() {
    // The count is reset before counting starts, so no earlier allocations are included.
    counted = 0;
    counting = true;
}

long stop_counting() {
    counting = false;
    return counted;
}

} // namespace corvane::test::allocation_seam

void* operator new(std::size_t size) {
    return corvane::test::allocation_seam::allocate_or_raise(size);
}
void* operator new[](std::size_t size) {
    return corvane::test::allocation_seam::allocate_or_raise(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return corvane::test::allocation_seam::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return corvane::test::allocation_seam::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return corvane::test::allocation_seam::allocate_or_raise(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return corvane::test::allocation_seam::allocate_or_raise(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return corvane::test::allocation_seam::allocate(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return corvane::test::allocation_seam::allocate(size, a);
}

// Sized and aligned arguments are ignored, since std::free needs only the pointer.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
