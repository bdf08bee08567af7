/*
 * Tracks which cells of each room the player has explored and draws the current room's mini-map
 * from them. set_room records the current room and cell and sets one bit per explored cell in a
 * 32-bit mask stored under the room's name. draw reads that mask and the room's cached pictures
 * from get_mini_map_pictures, where piece i matches bit i % 32, so cells 3 and 35 share one bit.
 * The stream operators write the map's size and its name-mask pairs, then the room and cell.
 */
#include "game/world/mini_map_data.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/world/mini_map_pictures.h"

namespace corvane::tessera {

namespace {

constexpr int right_edge = 624;
constexpr int top = 16;
constexpr unsigned char opacity = 128;

} // namespace

// A negative cell still becomes the current cell but marks nothing, and neither does an empty
// name; cell 35 sets bit 3, the same bit as cell 3.
void mini_map_data::set_room(const std::string& name, int cell_index) {
    room = name;
    cell = cell_index;
    if (cell_index >= 0 && !name.empty())
        explored[name] |= std::uint32_t(1) << (cell_index % 32);
}

void mini_map_data::draw() const {
    if (room.empty())
        return;
    const auto found = explored.find(room);
    // A room with no entry yet draws no pieces, because every mask bit is clear.
    const std::uint32_t mask = found == explored.end() ? 0 : found->second;
    const mini_map_pictures* const pictures = get_mini_map_pictures(room);
    if (!pictures)
        return;
    // Pictures are right-aligned on right_edge: for a width of 100, left is 524, so a piece at x
    // 10 is drawn at 534.
    const int left = right_edge - pictures->width;
    for (std::size_t i = 0; i < pictures->pieces.size(); ++i) {
        if (!(mask & (std::uint32_t(1) << (i % 32))))
            continue;
        const mini_map_pictures::piece& p = pictures->pieces[i];
        // Only the current cell gets the highlighted look; every other explored piece is drawn in
        // its normal look.
        const bitmap& b = int(i) == cell ? p.current : p.normal;
        if (!b)
            continue;
        b.draw(p.x + left, p.y + top, 0, opacity, 0xFFFFFF, 0, 0);
    }
}

serializer& operator<<(serializer& s, const mini_map_data& m) {
    s << std::uint64_t(m.explored.size());
    for (const auto& [name, mask] : m.explored)
        s << name << mask;
    return s << m.room << m.cell;
}

deserializer& operator>>(deserializer& d, mini_map_data& m) {
    const int count = d.read_count();
    // Clearing first makes the loaded rooms replace the current ones instead of merging with them.
    m.explored.clear();
    for (int i = 0; i < count; ++i) {
        std::string name;
        std::uint32_t mask = 0;
        d >> name >> mask;
        m.explored[name] = mask;
    }
    return d >> m.room >> m.cell;
}

} // namespace corvane::tessera
