#pragma once

#include <boost/array.hpp>

namespace corvane::brightloom {

// 256 colours in the pixel format, held as a handle to a shared block that is copied
// only when a shared table is about to be written. Indices must lie in 0 to 255.
class palette {
public:
    // An opaque grey ramp: entry i is i * 0x010101.
    palette();
    explicit palette(const boost::array<unsigned int, 256>& colours);
    palette(const palette& other);
    palette& operator=(const palette& other);
    ~palette();

    unsigned int operator[](int i) const;
    unsigned int& operator[](int i);
    void make_unique();

private:
    struct block;

    static void release(block* b);

    block* b;
};

} // namespace corvane::brightloom
