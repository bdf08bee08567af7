#include "util/qstring_index.h"

#include "util/qstring.h"

#include <bit>

namespace corvane {

std::size_t qstring_index::home(std::uint64_t hash) const {
    // Fibonacci hashing spreads every bit of the hash over the table's index bits.
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15u) >> shift_);
}

qstring_impl* qstring_index::find(const std::string& text, std::uint64_t hash) const {
    if (slots_.empty())
        return nullptr;
    for (std::size_t i = home(hash); slots_[i].entry; i = next(i)) {
        if (slots_[i].hash == hash && slots_[i].entry->text == text)
            return slots_[i].entry;
    }
    return nullptr;
}

void qstring_index::place(const slot& s) {
    std::size_t i = home(s.hash);
    while (slots_[i].entry)
        i = next(i);
    slots_[i] = s;
}

void qstring_index::grow() {
    const std::size_t capacity = slots_.empty() ? 16 : 2 * slots_.size();
    std::vector<slot> old(capacity);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(capacity);
    for (const slot& s : old) {
        if (s.entry)
            place(s);
    }
}

void qstring_index::insert(qstring_impl* entry) {
    if (2 * (size_ + 1) > slots_.size())
        grow();
    place({entry->hash, entry});
    ++size_;
}

void qstring_index::erase(const qstring_impl* entry) {
    if (slots_.empty())
        return;
    std::size_t i = home(entry->hash);
    for (; slots_[i].entry != entry; i = next(i)) {
        if (!slots_[i].entry)
            return;
    }
    // Moves later entries of the probe run back into the gap, so every entry stays
    // reachable from its home slot without tombstones.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = next(i); slots_[j].entry; j = next(j)) {
        const std::size_t k = home(slots_[j].hash);
        if (((j - k) & mask) >= ((j - i) & mask)) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = slot();
    --size_;
}

} // namespace corvane
