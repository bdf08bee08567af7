#pragma once

#include "game/script/deserializer.h"
#include "game/script/save_stream_format.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/entity.h"
#include "game/world/game.h"

#include "support/actor_doubles.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::test {

// A room object that keeps a tally of the harm done to it; it blocks missiles of the
// damage types in its mask and fights on the side given.
class target : public test_entity {
public:
    target(int px, int py, unsigned blocked_types = ~0u, int side = 0)
        : test_entity(px, py), blocked(blocked_types), side_(side) {}
    explicit target(tessera::deserializer& d) : test_entity(d) {}

    bool blocks_missile(int type) const override { return (blocked >> type) & 1; }
    int get_alignment() const override { return side_; }
    void take_damage(int amount, int type) override { hits.push_back({amount, type}); }

    struct hit {
        int amount;
        int type;
        bool operator==(const hit&) const = default;
    };
    unsigned blocked = ~0u;
    std::vector<hit> hits;

private:
    int side_ = 0;
};

inline const tessera::serializable_class<target> target_class("test_target");

// A save stream holding the objects, written as the game writes them; a version other
// than the current one is set in the header afterwards, for streams whose records the
// writer shapes to that version's fields.
inline std::string save_stream(const std::function<void(tessera::serializer&)>& write,
                               int version = int(tessera::save_stream_format::version)) {
    std::string out;
    {
        tessera::serializer s(out, "savegame");
        write(s);
    }
    const std::size_t at = tessera::save_stream_format::tag.size();
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char(std::uint32_t(version) >> (24 - 8 * i) & 0xFF);
    return out;
}

// The start of the record of the stream's first object, for streams a test writes field
// by field: its number and class id.
inline void begin_first_object(tessera::serializer& s, const char* class_id) {
    s.write_unsigned(1);
    s.write_string(class_id);
}

// Reads one object of the stream through the class registry, as a save game's loader does.
template <typename T> tessera::ptr<T> load_one(const std::string& stream) {
    tessera::deserializer d(stream, "savegame");
    tessera::ptr<T> loaded = tessera::ptr_cast<T>(d.read_object_ptr());
    EXPECT_EQ(d.remaining(), 0u);
    return loaded;
}

template <typename T> tessera::ptr<T> round_trip(const tessera::ptr<T>& original) {
    return load_one<T>(save_stream([&](tessera::serializer& s) { s.write_object_ptr(original); }));
}

// Every actor test starts from an empty play state and a clean record of world calls.
class saved_actor_test : public world_test {
protected:
    saved_actor_test() { tessera::game::queue_level("", 0); }

    recording_world recording;

    static world_calls& calls() { return recorded_world_calls(); }

    // One step of the play state's objects, as the session runs them: every object
    // remembers its position, then every live one updates.
    static void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            for (const auto& o : tessera::game::get_objects())
                o->preupdate();
            for (const auto& o : tessera::game::get_objects())
                if (o->alive)
                    o->update();
        }
    }

    static std::vector<drawn_bitmap> draw(const tessera::entity& e, int x = 0, int y = 0) {
        recorded_world_calls().bitmaps.clear();
        recorded_world_calls().bars.clear();
        e.draw_subpixel({0, 0, tessera::game::get_frame(), 0}, x, y);
        return recorded_world_calls().bitmaps;
    }
};

} // namespace corvane::test
