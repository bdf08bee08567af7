#pragma once

#include "brightloom/bitmap.h"

#include <vector>

namespace corvane::brightloom::testing_support {

// A driver copy that records its deletion in a shared log, by id.
class fake_native_bitmap : public native_bitmap {
public:
    fake_native_bitmap(const bitmap& b, int id, std::vector<int>& deleted)
        : native_bitmap(b.get_data(), nullptr), id(id), deleted(deleted) {}
    ~fake_native_bitmap() override { deleted.push_back(id); }

    void render(const box<float, 2>&, const box<float, 2>&, const render_style&) override {}

    int id;
    std::vector<int>& deleted;
};

inline bool ring_is_empty() {
    const bitmap_data& root = bitmap_data::root();
    return root.next == &root && root.prev == &root;
}

// The ring's members from the first linked to the last.
inline std::vector<const bitmap_data*> ring_members() {
    std::vector<const bitmap_data*> members;
    const bitmap_data& root = bitmap_data::root();
    for (const bitmap_data* d = root.next; d != &root; d = d->next)
        members.push_back(d);
    return members;
}

} // namespace corvane::brightloom::testing_support
