#pragma once

#include "game/world/entity.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace corvane::tessera {

// An invisible spot on the overland map that sends the figure to another room: one
// destination per side it is entered through (0 top, 1 right, 2 bottom, 3 left). A flying
// one serves only the dragon, an ordinary one everything else.
class transfer_point : public entity {
public:
    using destination = std::pair<std::string, int>;

    transfer_point(int px, int py, int flag_id, const std::array<destination, 4>& destinations, bool flying);
    explicit transfer_point(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view&, int, int) const override {}

    std::array<destination, 4> destinations;
    bool flying = false;
};

// The sides take the destinations by their count: four or more in order; two or three
// the first on the top and left, the second on the right and bottom; one on every side.
// Not added to the game; the caller adds it.
ptr<entity> create_transfer_point(int px, int py, int flag_id, const std::vector<transfer_point::destination>& destinations,
                                  bool flying);

} // namespace corvane::tessera
