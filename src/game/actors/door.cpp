/*
 * A door entity, saved under the class name "door". The load constructor reads the same fields, in
 * the same order, that save writes after the base entity. Each update counts a nonzero open
 * counter down by one, and while the counter is nonzero the door is drawn only if it is visible
 * when open.
 */
#include "game/actors/door.h"

#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"

namespace corvane::tessera {

namespace {

const serializable_class<door> door_class("door");

} // namespace

door::door(int px, int py, int flag, int tile, bool visible, const std::string& first, int n,
           const std::string& second)
    : entity(px, py, flag), appearance("door", tile, 0), visible_when_open(visible), first_text(first), number(n),
      second_text(second) {}

door::door(deserializer& d) : entity(d) {
    // Must stay in the same order as save.
    d >> appearance >> visible_when_open >> first_text >> number >> second_text >> open_counter;
}

void door::save(serializer& s) const {
    entity::save(s);
    s << appearance << visible_when_open << first_text << number << second_text << open_counter;
}

void door::draw_subpixel(const game::view& v, int sx, int sy) const {
    // Animated by the game frame, at opacity 255.
    if (visible_when_open || open_counter == 0)
        game::draw_subpixel_bitmap(v, appearance, sx, sy, game::get_frame(), 0, 255);
}

void door::update() {
    // wrapping_add keeps the 32-bit counter from overflowing; a positive counter counts down to 0.
    if (open_counter != 0)
        open_counter = wrapping_add(open_counter, -1);
}

ptr<entity> create_door(int px, int py, int flag_id, int tile, bool visible_when_open, const std::string& first_text,
                        int number, const std::string& second_text) {
    // flag_id becomes the base entity's flag.
    return ptr<entity>(new door(px, py, flag_id, tile, visible_when_open, first_text, number, second_text));
}

} // namespace corvane::tessera
