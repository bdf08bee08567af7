#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class qstring_impl;

// The interned-string registry's index of live entries by text. Open addressing with
// linear probing over a power-of-two table at most half full; each slot keeps the entry's
// hash beside it, so a lookup reads an entry only when the hashes agree. Holds no counts.
class qstring_index {
public:
    qstring_impl* find(const std::string& text, std::uint64_t hash) const;
    // Adds an entry whose text is not in the index yet.
    void insert(qstring_impl* entry);
    // Removes this very entry; nothing when it is not there.
    void erase(const qstring_impl* entry);
    std::size_t size() const { return size_; }

private:
    struct slot {
        std::uint64_t hash = 0;
        qstring_impl* entry = nullptr;
    };

    std::size_t home(std::uint64_t hash) const;
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void place(const slot& s);
    void grow();

    std::vector<slot> slots_;
    std::size_t size_ = 0;
    int shift_ = 64;
};

} // namespace corvane
