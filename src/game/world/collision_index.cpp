#include "game/world/collision_index.h"

#include "game/world/entity.h"
#include "game/world/entity_geometry.h"

#include <algorithm>
#include <cassert>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace corvane::tessera {

namespace {

using geometry::i64;

// Buckets of 64 pixels: a walker's box lies in one to four of them.
constexpr int bucket_shift = 9;
// A box over more buckets than this is looked at by every query instead.
constexpr i64 most_buckets_per_box = 16;
// A query over more buckets than this looks at every object.
constexpr i64 most_buckets_per_query = 64;

// The buckets a box or query covers, inclusive.
struct bucket_range {
    i64 x0, y0, x1, y1;
    i64 count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    bool operator==(const bucket_range&) const = default;
};

std::uint64_t bucket_key(i64 bx, i64 by) {
    return (std::uint64_t(std::uint32_t(bx)) << 32) | std::uint32_t(by);
}

// Every query that the box overlaps (from < query end and to > query start) shares a
// point with [min - 1, max] of each side, also for boxes of no or negative size.
bucket_range buckets_of_box(const geometry::span& across, const geometry::span& down) {
    return {(std::min(across.from, across.to) - 1) >> bucket_shift,
            (std::min(down.from, down.to) - 1) >> bucket_shift,
            std::max(across.from, across.to) >> bucket_shift, std::max(down.from, down.to) >> bucket_shift};
}

// Entry numbers marked in any order and taken out once each, in ascending order, which
// is list order; taking them leaves the set empty.
class entry_set {
public:
    void set(std::uint32_t i) {
        const std::size_t word = i / 64;
        if (word >= words_.size())
            words_.resize(word + 1, 0);
        words_[word] |= std::uint64_t(1) << (i % 64);
        low_ = std::min(low_, word);
        high_ = std::max(high_, word + 1);
    }

    void take_in_order(std::vector<std::uint32_t>& out) {
        for (std::size_t word = low_; word < high_; ++word)
            for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1)
                out.push_back(std::uint32_t(word * 64 + std::size_t(std::countr_zero(bits))));
        std::fill(words_.begin() + std::ptrdiff_t(std::min(low_, high_)), words_.begin() + std::ptrdiff_t(high_), 0);
        low_ = SIZE_MAX;
        high_ = 0;
    }

private:
    std::vector<std::uint64_t> words_;
    std::size_t low_ = SIZE_MAX;
    std::size_t high_ = 0;
};

struct entry {
    ptr<entity> object;
    bucket_range filed{0, 0, -1, -1};
    bool oversize = false;
    bool dirty = false;
    // is_wall() when the box was measured; it changes with the box (a monster's state).
    bool wall = false;
};

// Entry numbers filed by the buckets their boxes cover; boxes over too many buckets are
// kept aside and looked at by every query.
struct bucket_layer {
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> buckets;
    std::vector<std::uint32_t> oversize;

    void clear() {
        buckets.clear();
        oversize.clear();
    }

    void unfile(const entry& e, std::uint32_t i) {
        if (e.oversize) {
            oversize.erase(std::find(oversize.begin(), oversize.end(), i));
            return;
        }
        for (i64 bx = e.filed.x0; bx <= e.filed.x1; ++bx)
            for (i64 by = e.filed.y0; by <= e.filed.y1; ++by) {
                std::vector<std::uint32_t>& bucket = buckets[bucket_key(bx, by)];
                bucket.erase(std::find(bucket.begin(), bucket.end(), i));
            }
    }

    void file(const entry& e, std::uint32_t i) {
        if (e.oversize) {
            oversize.push_back(i);
            return;
        }
        for (i64 bx = e.filed.x0; bx <= e.filed.x1; ++bx)
            for (i64 by = e.filed.y0; by <= e.filed.y1; ++by)
                buckets[bucket_key(bx, by)].push_back(i);
    }

    // Entry numbers from `from` on move up by one.
    void shift_from(std::uint32_t from) {
        for (auto& [key, bucket] : buckets)
            shift(bucket, from);
        shift(oversize, from);
    }

    static void shift(std::vector<std::uint32_t>& numbers, std::uint32_t from) {
        for (std::uint32_t& i : numbers)
            i += i >= from ? 1 : 0;
    }

    void mark_range(const bucket_range& range, entry_set& seen) const {
        for (i64 bx = range.x0; bx <= range.x1; ++bx)
            for (i64 by = range.y0; by <= range.y1; ++by) {
                const auto it = buckets.find(bucket_key(bx, by));
                if (it != buckets.end())
                    for (const std::uint32_t i : it->second)
                        seen.set(i);
            }
        for (const std::uint32_t i : oversize)
            seen.set(i);
    }
};

struct grid {
    int open_steps = 0;
    bool stale = true;
    // The list held the same object twice: the step scans the list instead.
    bool unindexable = false;
    std::size_t list_size = 0;
    std::vector<entry> entries; // in list order
    std::unordered_map<const entity*, std::uint32_t> index_of;
    bucket_layer everything;
    // The walls again: most queries of a moving object ask only for them.
    bucket_layer walls;
    std::vector<std::uint32_t> dirty;
    const entity* last_asker = nullptr;
    std::vector<const entity*> last_found;
    std::vector<std::uint32_t> candidates;
    entry_set seen;

    void clear() {
        entries.clear();
        index_of.clear();
        everything.clear();
        walls.clear();
        dirty.clear();
        last_found.clear();
        last_asker = nullptr;
        unindexable = false;
    }

    void unfile(std::uint32_t i) {
        const entry& e = entries[i];
        everything.unfile(e, i);
        if (e.wall)
            walls.unfile(e, i);
    }

    static bucket_range buckets_of(const entity& object) {
        return buckets_of_box(geometry::x_span_of(object), geometry::y_span_of(object));
    }

    void file(std::uint32_t i, const bucket_range& range, bool wall) {
        entry& e = entries[i];
        e.filed = range;
        e.oversize = range.count() > most_buckets_per_box;
        e.wall = wall;
        everything.file(e, i);
        if (wall)
            walls.file(e, i);
    }

    void file(std::uint32_t i) {
        const entity& object = *entries[i].object;
        file(i, buckets_of(object), object.is_wall());
    }

    void rebuild(const std::list<ptr<entity>>& list) {
        clear();
        stale = false;
        list_size = list.size();
        entries.reserve(list.size());
        for (const ptr<entity>& object : list) {
            const auto i = std::uint32_t(entries.size());
            if (!index_of.emplace(object.get(), i).second) {
                unindexable = true;
                return;
            }
            entries.push_back({object});
            file(i);
        }
    }

    // Objects are often added during the step (a particle, a missile): the new one is
    // filed and the others renumbered, cheaper than measuring every box again.
    void insert(const ptr<entity>& object, std::size_t position, std::size_t new_list_size) {
        if (open_steps == 0 || stale || unindexable || position > entries.size() || list_size + 1 != new_list_size ||
            index_of.count(object.get())) {
            stale = true;
            return;
        }
        const auto at = std::uint32_t(position);
        // Objects added at the end of the list, as most are, renumber nothing.
        if (at < entries.size()) {
            for (std::size_t i = at; i < entries.size(); ++i)
                ++index_of[entries[i].object.get()];
            everything.shift_from(at);
            walls.shift_from(at);
            bucket_layer::shift(dirty, at);
        }
        entries.insert(entries.begin() + std::ptrdiff_t(at), entry{object});
        index_of.emplace(object.get(), at);
        file(at);
        ++list_size;
        // Its maker may still place or shape it before anyone asks, as before a rebuild.
        mark(object.get());
    }

    void mark(const entity* object) {
        const auto it = index_of.find(object);
        if (it == index_of.end() || entries[it->second].dirty)
            return;
        entries[it->second].dirty = true;
        dirty.push_back(it->second);
    }

    // Whoever asked before may have changed itself and what it found, and the player.
    void switch_asker(const entity& asker) {
        if (last_asker == &asker)
            return;
        if (last_asker)
            mark(last_asker);
        for (const entity* found : last_found)
            mark(found);
        if (const ptr<entity> player = game::get_player())
            mark(player.get());
        last_asker = &asker;
        last_found.clear();
    }

    // Most boxes stay in their buckets from one measure to the next: those are not
    // filed again, which would search their buckets.
    void measure_dirty() {
        for (const std::uint32_t i : dirty) {
            entry& e = entries[i];
            const bucket_range range = buckets_of(*e.object);
            const bool wall = e.object->is_wall();
            if (range != e.filed || wall != e.wall) {
                unfile(i);
                file(i, range, wall);
            }
            e.dirty = false;
        }
        dirty.clear();
    }

    // The entries that may answer, in list order; a query for walls looks at walls only.
    void gather(i64 x0, i64 y0, i64 x1, i64 y1, bool walls_only) {
        candidates.clear();
        const bucket_range range{x0 >> bucket_shift, y0 >> bucket_shift, x1 >> bucket_shift,
                                 y1 >> bucket_shift};
        if (x1 <= x0 || y1 <= y0 || range.count() > most_buckets_per_query) {
            for (std::uint32_t i = 0; i < entries.size(); ++i)
                if (!walls_only || entries[i].wall)
                    candidates.push_back(i);
            return;
        }
        (walls_only ? walls : everything).mark_range(range, seen);
        seen.take_in_order(candidates);
    }
};

// The plain scan of the collision list, without the asker.
std::vector<ptr<entity>> scan_for(const entity& asker, int x0, int y0, int x1, int y1,
                                  game::object_filter keep) {
    std::vector<ptr<entity>> found = game::get_subpixel_collidable_objects_in(x0, y0, x1, y1, keep);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&asker](const ptr<entity>& e) { return e.get() == &asker; }),
                found.end());
    return found;
}

grid& the_grid() {
    static grid g;
    return g;
}

} // namespace

collision_index::step::step() {
    grid& g = the_grid();
    if (g.open_steps++ == 0)
        g.stale = true;
}

collision_index::step::~step() {
    grid& g = the_grid();
    if (--g.open_steps == 0)
        g.clear();
}

bool collision_index::is_open() {
    return the_grid().open_steps > 0;
}

std::vector<ptr<entity>> collision_index::objects_in(const entity& asker, int x0, int y0, int x1, int y1,
                                                     game::object_filter keep) {
    grid& g = the_grid();
    if (g.open_steps == 0)
        return scan_for(asker, x0, y0, x1, y1, keep);
    if (g.stale || g.list_size != game::collidable_objects.size())
        g.rebuild(game::collidable_objects);
    if (g.unindexable)
        return scan_for(asker, x0, y0, x1, y1, keep);

    g.switch_asker(asker);
    g.measure_dirty();
    g.gather(x0, y0, x1, y1, keep == &entity::is_wall);
    std::vector<ptr<entity>> found;
    for (const std::uint32_t i : g.candidates) {
        const ptr<entity>& object = g.entries[i].object;
        if (object.get() != &asker && geometry::in_query(*object, x0, y0, x1, y1, keep)) {
            found.push_back(object);
            g.last_found.push_back(object.get());
        }
    }
    assert(found == scan_for(asker, x0, y0, x1, y1, keep));
    return found;
}

void collision_index::box_changed(const entity& e) {
    grid& g = the_grid();
    if (g.open_steps > 0 && !g.stale)
        g.mark(&e);
}

void collision_index::list_changed() {
    the_grid().stale = true;
}

void collision_index::inserted(const ptr<entity>& object, std::size_t position) {
    the_grid().insert(object, position, game::collidable_objects.size());
}

} // namespace corvane::tessera
