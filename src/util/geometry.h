#pragma once

#include "util/edge.h"
#include "util/vector.h"

#include <boost/container/vector.hpp>
#include <boost/rational.hpp>

#include <cstdint>
#include <optional>
#include <ostream>

namespace corvane {

using edge_list = boost::container::vector<edge<int, 2>>;

// How a self edge moving along a motion meets a world edge.
namespace contact {
inline constexpr int none = -1;
inline constexpr int self_start = 0;  // the self edge's start point runs into the world edge
inline constexpr int self_end = 1;    // the self edge's end point runs into the world edge
inline constexpr int world_start = 2; // the world edge's start point runs into the self edge
inline constexpr int world_end = 3;   // the world edge's end point runs into the self edge
} // namespace contact

struct collision {
    vector<int, 2> motion;
    int kind = contact::none;

    friend bool operator==(const collision&, const collision&) = default;
};

struct collision_report {
    vector<int, 2> motion;
    std::uint64_t self_mask = 0;
    std::uint64_t world_mask = 0;

    friend bool operator==(const collision_report&, const collision_report&) = default;
};

std::ostream& operator<<(std::ostream& out, const collision& c);
std::ostream& operator<<(std::ostream& out, const collision_report& r);

// How far the self edge may move along v before it runs into the world edge, in whole
// units (rounded towards the start), with the kind of contact; (v, none) when it
// does not.
collision find_collision(const edge<int, 2>& self, const edge<int, 2>& world, const vector<int, 2>& v);

// The exact depth along the self edge's normal at which the two edges meet when the
// self edge sweeps along v, whatever the motion's length; empty when they never meet.
// Throws boost::bad_rational when the depth does not fit a fraction of two ints.
std::optional<boost::rational<int>> find_collision2(const edge<int, 2>& self, const edge<int, 2>& world,
                                                    const vector<int, 2>& v);

// The shortest motion allowed by any pair of self and world edges, with the edges that
// allow no more (edge n sets bit n modulo 64).
collision_report find_collisions(const edge_list& self, const edge_list& world, const vector<int, 2>& v);

// Turns a motion blocked by touching edges into a slide along them.
vector<int, 2> calculate_deflection_vector(const edge_list& self, const edge_list& world,
                                           const vector<int, 2>& v);

} // namespace corvane
