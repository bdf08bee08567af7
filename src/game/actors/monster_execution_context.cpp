/*
 * Answers the monster built-ins of an event block for one monster and passes every other id to the
 * general context. The player questions share call_on_player, which fetches the player once and
 * compares whole-pixel positions. draw_bar and draw_thread scale their pixel arguments by 256 and
 * place them relative to the draw position held in event_a and event_b. Assignments are not
 * specialised and all go to the general context.
 */
#include "game/actors/monster_execution_context.h"

#include "game/actors/fire_attack.h"
#include "game/actors/monster.h"
#include "game/actors/monster_compiler.h"
#include "game/actors/wrapping.h"
#include "game/world/entity.h"
#include "game/world/entity_geometry.h"

namespace corvane::tessera {

namespace {

// A player shorter than this many pixels counts as ducking.
constexpr int ducking_height = 33;
constexpr unsigned thread_colour = 0xFFFFFF;

// The left edge of the creature's box in pixels: its x less its horizontal offset.
int box_left(const creature& c) {
    return c.pixel_x() - c.get_x_offset();
}

using geometry::pixel_of;

// An entity that is not a creature has no facing and counts as facing right.
bool faces_right(const entity& e) {
    const auto* c = dynamic_cast<const creature*>(&e);
    return c ? c->is_facing_right() : true;
}

} // namespace

MonsterExecutionContext::MonsterExecutionContext(Monster& m, value argument, int a, int b, const game::view& v)
    : GenericExecutionContext(ptr<object>(&m), std::move(argument)), monster(&m), event_a(a), event_b(b), view(v) {}

value MonsterExecutionContext::set(int id, value v) {
    return GenericExecutionContext::set(id, std::move(v));
}

value MonsterExecutionContext::call(int id, const value_vector& args) {
    switch (id) {
    case monster_builtin::draw_bar:
        return draw_bar(args);
    case monster_builtin::draw_thread:
        return draw_thread(args);
    case monster_builtin::there_is_no_inferno:
        return live_fire_attack_exists() ? 0 : 1;
    // This is the first event integer, which is the notify code inside a notify block.
    case monster_builtin::event:
        return event_a;
    case monster_builtin::player_is_below:
    case monster_builtin::face_player:
    case monster_builtin::horiz_player_dist:
    case monster_builtin::vert_player_dist:
    case monster_builtin::facing_player:
    case monster_builtin::player_facing_self:
    case monster_builtin::player_ducking:
    case monster_builtin::intersects_player:
        return call_on_player(id);
    default:
        return GenericExecutionContext::call(id, args);
    }
}

// Without a player (an init block runs before the room's player exists) every question
// about it answers 0 and facing it changes nothing.
value MonsterExecutionContext::call_on_player(int id) {
    const ptr<entity> player = game::get_player();
    if (!player)
        return 0;
    const Monster& m = *monster;
    const int player_x = pixel_of(player->x);
    const int player_y = pixel_of(player->y);
    // A dir of 1 means facing right, so facing_player is 1 when dir equals this. A player at the
    // same x counts as not to the right.
    const bool player_right_of_monster = player_x > m.pixel_x();
    switch (id) {
    case monster_builtin::player_is_below:
        return player_is_below(*player);
    case monster_builtin::face_player:
        return face_player(*player);
    case monster_builtin::horiz_player_dist:
        return wrapping_sub(player_x, m.pixel_x());
    case monster_builtin::vert_player_dist:
        return wrapping_sub(player_y, m.pixel_y());
    case monster_builtin::facing_player:
        return m.dir == int(player_right_of_monster) ? 1 : 0;
    case monster_builtin::player_facing_self:
        // The player faces the monster when it faces left while to the right of it, or faces right
        // while to the left of it or at the same x.
        return faces_right(*player) != player_right_of_monster ? 1 : 0;
    case monster_builtin::player_ducking:
        return player->get_height() < ducking_height ? 1 : 0;
    default:
        // Only intersects_player reaches this point.
        return check_collision(m, *player) ? 1 : 0;
    }
}

value MonsterExecutionContext::player_is_below(const entity& player) const {
    const Monster& m = *monster;
    // The edges are widened to 64 bits so that adding widths cannot overflow. For example, a
    // player span of 10..30 and an own span of 20..50 overlap, and with a player top of 40 against
    // an own top of 20 the result is 1.
    const std::int64_t player_left = std::int64_t(pixel_of(player.x)) - player.get_x_offset();
    const std::int64_t own_left = box_left(m);
    const bool overlaps = player_left < own_left + m.get_width() && own_left < player_left + player.get_width();
    const std::int64_t player_top = std::int64_t(pixel_of(player.y)) - player.get_y_offset();
    const std::int64_t own_top = std::int64_t(m.pixel_y()) - m.get_y_offset();
    return overlaps && player_top > own_top ? 1 : 0;
}

value MonsterExecutionContext::face_player(const entity& player) {
    // A player at the same x leaves the monster facing left (0).
    monster->dir = pixel_of(player.x) > monster->pixel_x() ? 1 : 0;
    return 0;
}

// A filled rectangle in pixels relative to the monster's draw position.
value MonsterExecutionContext::draw_bar(const value_vector& args) const {
    const int dx = args.at(0).to_int();
    const int dy = args.at(1).to_int();
    const int w = args.at(2).to_int();
    const int h = args.at(3).to_int();
    const unsigned colour = unsigned(args.at(4).to_int());
    // Each pixel argument is scaled by 256 and offset from the draw position. For example, dx 2
    // with event_a 5000 puts the bar's left edge at 5512.
    game::draw_subpixel_bar(view, wrapping_add(event_a, wrapping_mul(dx, 256)), wrapping_add(event_b, wrapping_mul(dy, 256)),
                            wrapping_mul(w, 256), wrapping_mul(h, 256), colour);
    return 0;
}

// A white line two pixels wide from the room row `top` down to the draw position,
// centred on the monster.
value MonsterExecutionContext::draw_thread(const value_vector& args) const {
    const Monster& m = *monster;
    // The room row is shifted by the monster's visual y offset.
    const int t = wrapping_sub(args.at(0).to_int(), m.get_vis_y_offset());
    // This is half the visual width in 256ths. The bar starts one pixel left of it, so its 512
    // width straddles the centre.
    const int centre = wrapping_mul(m.get_vis_width() / 2, 256);
    // The height is event_b less the top, so the bar ends at the draw position's y.
    game::draw_subpixel_bar(view, wrapping_sub(wrapping_add(event_a, centre), 256), wrapping_mul(t, 256), 512,
                            wrapping_sub(event_b, wrapping_mul(t, 256)), thread_colour);
    return 0;
}

} // namespace corvane::tessera
