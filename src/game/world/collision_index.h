#pragma once

#include "game/script/ptr.h"
#include "game/world/game.h"

#include <cstddef>
#include <vector>

namespace corvane::tessera {

class entity;

// Serves the collision queries that entities ask while the update step moves them, from
// a grid of the collision list's boxes instead of measuring every object each time.
//
// It answers only while a step is open (outside one every query scans the list), and it
// answers as the scan would: the same objects in list order. Each candidate the grid
// gives is tested live (alive flag, filter, box from the getters); the grid only decides
// which objects are looked at. An object's box is measured again when it is added, at its
// preupdate, after every position change through the entity's own operations, and when
// someone else starts to ask after it (the previous asker, the objects its queries found
// and the player, whom its update may have changed). Code that changes another object's
// size or writes its position directly, outside those, calls box_changed for it. Whether
// an object is a wall is noted with its box, so that the many queries for walls alone look
// at walls only; an object whose is_wall answer changes calls box_changed too.
class collision_index {
public:
    // Open while the update step runs the objects (steps may nest).
    class step {
    public:
        step();
        ~step();
        step(const step&) = delete;
        step& operator=(const step&) = delete;
    };

    // What game::get_subpixel_collidable_objects_in answers, other than the asker itself.
    static std::vector<ptr<entity>> objects_in(const entity& asker, int x0, int y0, int x1, int y1,
                                               game::object_filter keep = nullptr);
    // The object's box may have changed: it is measured again before the next query.
    static void box_changed(const entity& e);
    // Objects were added to or removed from the collision list.
    static void list_changed();
    // One object was inserted into the collision list with position objects before it.
    static void inserted(const ptr<entity>& object, std::size_t position);
    static bool is_open();
};

} // namespace corvane::tessera
