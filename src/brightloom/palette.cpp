/*
 * Copy-on-write palette: each palette points at a heap block that holds the 256 colours and an
 * atomic count of the handles sharing it. Copying shares the block and raises the count, and the
 * last handle to release it deletes it. The const index only reads. The mutable index first calls
 * make_unique, so a shared block is copied before anything is written to it.
 */
#include "brightloom/palette.h"

#include <atomic>

namespace corvane::brightloom {

struct palette::block {
    explicit block(const boost::array<unsigned int, 256>& colours) : colours(colours) {}

    std::atomic<int> count{1};
    boost::array<unsigned int, 256> colours;
};

namespace {

boost::array<unsigned int, 256> grey_ramp() {
    boost::array<unsigned int, 256> ramp;
    for (unsigned int i = 0; i < ramp.size(); ++i)
        ramp[i] = i * 0x010101u;
    return ramp;
}

} // namespace

palette::palette() : b(new block(grey_ramp())) {}

palette::palette(const boost::array<unsigned int, 256>& colours) : b(new block(colours)) {}

palette::palette(const palette& other) : b(other.b) {
    b->count.fetch_add(1, std::memory_order_relaxed);
}

palette& palette::operator=(const palette& other) {
    // Raising the other block's count before releasing our own means self-assignment cannot delete
    // the block that is still in use.
    other.b->count.fetch_add(1, std::memory_order_relaxed);
    release(b);
    b = other.b;
    return *this;
}

palette::~palette() {
    release(b);
}

void palette::release(block* b) {
    // fetch_sub returns the count before the decrement, so 1 means this was the last handle.
    if (b->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete b;
}

unsigned int palette::operator[](int i) const {
    return b->colours[i];
}

unsigned int& palette::operator[](int i) {
    make_unique();
    return b->colours[i];
}

void palette::make_unique() {
    // A count below 2 means this handle is the block's only owner, so it can be written in place.
    if (b->count.load(std::memory_order_acquire) < 2)
        return;
    block* copy = new block(b->colours);
    release(b);
    b = copy;
}

} // namespace corvane::brightloom
