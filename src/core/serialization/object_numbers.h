#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::serialization_detail {

// Object numbers by object address: an open-addressing table with linear probing, so
// finding an object costs about one cache line however many have been numbered.
class object_numbers {
public:
    // The object's number, or -1.
    int find(const void* object) const {
        if (slots.empty())
            return -1;
        for (std::size_t i = home(object);; i = (i + 1) & mask()) {
            if (slots[i].object == object)
                return slots[i].number;
            if (!slots[i].object)
                return -1;
        }
    }

    // The object must not be numbered yet.
    void insert(const void* object, int number) {
        if (2 * (count + 1) > slots.size())
            grow();
        place(object, number);
        ++count;
    }

private:
    struct slot {
        const void* object = nullptr;
        int number = 0;
    };

    std::size_t mask() const { return slots.size() - 1; }
    // Fibonacci hashing: the top bits of the address times the golden ratio.
    std::size_t home(const void* object) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >>
                                        (64 - bits));
    }
    void place(const void* object, int number) {
        std::size_t i = home(object);
        while (slots[i].object)
            i = (i + 1) & mask();
        slots[i] = {object, number};
    }
    void grow() {
        std::vector<slot> old(std::size_t{1} << (bits + 1));
        old.swap(slots);
        ++bits;
        for (const slot& s : old)
            if (s.object)
                place(s.object, s.number);
    }

    std::vector<slot> slots;
    std::size_t count = 0;
    int bits = 3;
};

} // namespace corvane::serialization_detail
