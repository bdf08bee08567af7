#include "util/qstring_index.h"

#include "util/qstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Entries made directly, with chosen hashes, so probe runs collide and wrap around. They are
// not in the global registry; releasing one looks for it there and finds nothing.
std::vector<std::unique_ptr<qstring_impl>> entries(int count, std::uint64_t distinct_hashes) {
    std::vector<std::unique_ptr<qstring_impl>> made;
    for (int i = 0; i < count; ++i)
        made.push_back(std::make_unique<qstring_impl>("entry-" + std::to_string(i), i % distinct_hashes));
    return made;
}

TEST(QstringIndex, FindsByTextAmongEqualHashes) {
    const auto made = entries(5, 1);
    qstring_index index;
    EXPECT_EQ(index.find("entry-0", 0), nullptr);
    for (const auto& e : made)
        index.insert(e.get());
    EXPECT_EQ(index.size(), 5u);
    for (const auto& e : made)
        EXPECT_EQ(index.find(e->text, 0), e.get());
    EXPECT_EQ(index.find("entry-5", 0), nullptr);
    EXPECT_EQ(index.find("entry-0", 1), nullptr);
}

TEST(QstringIndex, ErasingKeepsEveryOtherEntryReachable) {
    // Few hashes in many entries: long runs that wrap around the table's end, erased in a
    // shuffled order, checked against what should remain after every step.
    for (const std::uint64_t distinct : {1u, 3u, 17u, 1000u}) {
        const auto made = entries(200, distinct);
        qstring_index index;
        for (const auto& e : made)
            index.insert(e.get());
        std::vector<int> order(made.size());
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(distinct)));
        std::vector<bool> present(made.size(), true);
        for (const int gone : order) {
            index.erase(made[gone].get());
            present[gone] = false;
            for (std::size_t i = 0; i < made.size(); ++i)
                ASSERT_EQ(index.find(made[i]->text, made[i]->hash), present[i] ? made[i].get() : nullptr)
                    << "hashes " << distinct << ", entry " << i;
        }
        EXPECT_EQ(index.size(), 0u);
    }
}

TEST(QstringIndex, ErasingAnAbsentEntryChangesNothing) {
    const auto made = entries(3, 2);
    qstring_index index;
    index.erase(made[0].get());
    index.insert(made[1].get());
    index.erase(made[0].get());
    index.erase(made[2].get());
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(index.find("entry-1", 1), made[1].get());
}

} // namespace
} // namespace corvane
