/*
 * Builds, saves and loads transfer_point entities. Each is saved as the entity's fields, then four
 * side destinations as a string and an int each, then the flying flag. Streams older than version
 * 16 lack the flag, so it keeps its default, false.
 */
#include "game/actors/transfer_point.h"

#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"

namespace corvane::tessera {

namespace {

const serializable_class<transfer_point> transfer_point_class("transfer_point");

// The first stream version that holds the flying flag.
constexpr int flying_version = 16;

// Expands the given list to four sides. For example, {A, B, C} gives A, B, B, A, and the third
// entry is ignored. An empty list gives four default destinations: an empty string and 0.
std::array<transfer_point::destination, 4> sides_from(const std::vector<transfer_point::destination>& given) {
    switch (given.size()) {
    case 0:
        return {};
    case 1:
        return {given[0], given[0], given[0], given[0]};
    case 2:
    case 3:
        return {given[0], given[1], given[1], given[0]};
    default:
        return {given[0], given[1], given[2], given[3]};
    }
}

} // namespace

transfer_point::transfer_point(int px, int py, int flag, const std::array<destination, 4>& sides, bool fly)
    : entity(px, py, flag), destinations(sides), flying(fly) {}

transfer_point::transfer_point(deserializer& d) : entity(d) {
    for (destination& side : destinations)
        d >> side.first >> side.second;
    if (d.version >= flying_version)
        d >> flying;
}

void transfer_point::save(serializer& s) const {
    entity::save(s);
    for (const destination& side : destinations)
        s << side.first << side.second;
    s << flying;
}

ptr<entity> create_transfer_point(int px, int py, int flag_id, const std::vector<transfer_point::destination>& destinations,
                                  bool flying) {
    return ptr<entity>(new transfer_point(px, py, flag_id, sides_from(destinations), flying));
}

} // namespace corvane::tessera
