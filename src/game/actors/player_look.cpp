// How the heroine looks: her body picked by age, pose, gaze and spell phase, the spell at
// her hand, the fire beam, and the cross of spells she picks from.
#include "game/actors/item_data.h"
#include "game/actors/player.h"
#include "game/actors/player_looks.h"
#include "game/shell/input.h"
#include "game/world/inventory.h"
#include "game/world/tile_style_modifier.h"

#include <array>

namespace corvane::tessera {

namespace {

// Chapter 2 and later select the older body and hand tables; earlier chapters use the young ones.
bool is_older() {
    return game::var_value("chapter") >= 2;
}

// 1 while charging or charged; 2 and 3 early and late in the release; else 0.
int spell_phase(int cast_state, int cast_timer) {
    // Example: releasing with cast_timer 3 gives 2 and with 4 gives 3, while idle and recovering
    // give 0 so the body shows no spell; the hand table in get_cast_rel_xy moves from early to
    // late one step later, after cast_timer 4.
    if (cast_state == Player::charging || cast_state == Player::charged)
        return 1;
    if (cast_state == Player::releasing)
        return cast_timer <= 3 ? 2 : 3;
    return 0;
}

// The hand's row of the table for a pose.
int hand_row(int pose) {
    // Ducking, standing_up and crouching_down all fall to the default row 3, and entering_door
    // shares the standing row.
    switch (pose) {
    case Player::standing:
    case Player::entering_door:
        return 0;
    case Player::walking:
    case Player::walking_down:
    case Player::walking_up:
        return 1;
    case Player::jumping:
    case Player::falling:
        return 2;
    case Player::landing_hard:
        return 4;
    default:
        return 3;
    }
}

struct hand_place {
    int x, y;
};

// Per age and pose row: resting, then releasing while looking up, down and ahead, each
// early (cast_timer up to 4) and late.
struct hand_row_places {
    hand_place rest;
    hand_place up_early, up_late, down_early, down_late, ahead_early, ahead_late;
};

// Indexed first by age (0 young, 1 older, as is_older picks) and then by hand_row; the coordinates
// are in the 64 x 64 picture with her facing right.
constexpr std::array<std::array<hand_row_places, 5>, 2> hands = {{
    {{{{17, 49}, {29, 17}, {29, 17}, {31, 43}, {49, 38}, {31, 43}, {49, 38}},
      {{19, 47}, {28, 15}, {28, 15}, {48, 36}, {48, 36}, {48, 36}, {48, 36}},
      {{17, 46}, {28, 26}, {29, 15}, {25, 47}, {25, 47}, {25, 47}, {48, 35}},
      {{28, 53}, {46, 59}, {61, 52}, {46, 59}, {61, 52}, {46, 59}, {61, 52}},
      {{17, 51}, {29, 20}, {29, 20}, {48, 40}, {48, 40}, {48, 40}, {48, 40}}}},
    {{{{39, 39}, {33, 13}, {28, 6}, {42, 32}, {50, 28}, {42, 32}, {50, 28}},
      {{40, 38}, {28, 5}, {28, 5}, {51, 26}, {51, 26}, {51, 26}, {51, 26}},
      {{39, 38}, {33, 14}, {28, 7}, {46, 36}, {32, 48}, {42, 32}, {50, 26}},
      {{45, 59}, {49, 52}, {58, 45}, {49, 52}, {58, 45}, {49, 52}, {58, 45}},
      {{39, 44}, {51, 34}, {51, 34}, {51, 34}, {51, 34}, {51, 34}, {51, 34}}}},
}};

// The spell items of the selection cross and where each is drawn from the visual box's
// top-left corner, in pixels.
struct cross_place {
    const char* item;
    int x, y;
};
// The four spells sit above, left of, right of and below the heroine, in that order.
constexpr std::array<cross_place, 4> selection_cross = {
    {{"ELECTRICAL_MAGIC", 24, -24}, {"ICE_MAGIC", -8, 8}, {"FIRE_MAGIC", 56, 8}, {"SHADOW_MAGIC", 24, 40}}};

} // namespace

const player_body_look& player_body(bool older, int pose) {
    // Rows by look 0, 1, 2; columns by spell phase.
    static const std::array<player_body_look, 11> young = {{
        {"young_ilsea_stand", {{{8, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3}}}},
        {"young_ilsea_walk", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
        {"young_ilsea_down", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
        {"young_ilsea_up", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
        {"young_ilsea_jump", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 10}}}},
        {"young_ilsea_fall", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 10}}}},
        {"young_ilsea_stand", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3}}}},
        {"young_ilsea_crouch", {{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}}},
        {"young_ilsea_crouch", {{{6, 7, 7, 7}, {6, 7, 7, 7}, {6, 7, 7, 7}}}},
        {"young_ilsea_crouch", {{{4, 5, 5, 5}, {4, 5, 5, 5}, {4, 5, 5, 5}}}},
        {"young_ilsea_land", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
    }};
    static const std::array<player_body_look, 11> older_looks = {{
        {"quest_ilsea_stand", {{{8, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3}}}},
        {"quest_ilsea_walk", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
        {"quest_ilsea_down", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
        {"quest_ilsea_up", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
        {"quest_ilsea_jump", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}}},
        {"quest_ilsea_fall", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}}},
        {"quest_ilsea_stand", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3}}}},
        {"quest_ilsea_crouch", {{{0, 3, 6, 7}, {0, 3, 6, 7}, {0, 3, 6, 7}}}},
        {"quest_ilsea_crouch", {{{2, 5, 5, 5}, {2, 5, 5, 5}, {2, 5, 5, 5}}}},
        {"quest_ilsea_crouch", {{{1, 4, 4, 4}, {1, 4, 4, 4}, {1, 4, 4, 4}}}},
        {"quest_ilsea_land", {{{0, 1, 2, 2}, {3, 4, 5, 5}, {0, 1, 2, 2}}}},
    }};
    // pose indexes the array without a check, so it must be 0 to 10, standing to landing_hard.
    return (older ? older_looks : young)[std::size_t(pose)];
}

// Outside releasing, the resting place is used whatever the gaze, and look_turned takes the ahead
// entries. Example: young, standing, releasing and looking ahead gives (31, 43) at cast_timer 4
// and (49, 38) at cast_timer 5.
int Player::get_cast_rel_xy(bool want_x) const {
    const hand_row_places& row = hands[is_older() ? 1 : 0][std::size_t(hand_row(pose))];
    hand_place at = row.rest;
    if (cast_state == releasing) {
        const bool early = cast_timer <= 4;
        if (look == look_up)
            at = early ? row.up_early : row.up_late;
        else if (look == look_down)
            at = early ? row.down_early : row.down_late;
        else
            at = early ? row.ahead_early : row.ahead_late;
    }
    return want_x ? at.x : at.y;
}

bitmap_descs Player::get_bitmap_descs() const {
    const player_body_look& body = player_body(is_older(), pose);
    // The player_power and player_stealth bits are ORed, so both can be set at once; they reach
    // only the body tile, not the spell or beam layers.
    int flags = 0;
    if (game::var_value("player_power") != 0)
        flags |= 7;
    if (game::var_value("player_stealth") != 0)
        flags |= 0x400;
    const int body_y = pose == ducking ? -32 : 0;
    // look % 3 folds look_turned (3) onto row 0, the ahead row.
    const int tile = body.tiles[std::size_t(look % 3)][std::size_t(spell_phase(cast_state, cast_timer))];
    // During the standing_up and crouching_down transitions the animation follows pose_timer, so
    // it is timed by the pose itself; every other pose runs on the global frame counter.
    const int frame = pose == standing_up || pose == crouching_down ? pose_timer : game::get_frame();
    bitmap_descs descs;
    descs.push_back({TileSequenceId(body.tile_set, tile, flags), 0, body_y, frame, true});
    // The hand follows the body's 32-pixel lift while ducking.
    const int hx = get_cast_rel_x(), hy = get_cast_rel_y() + body_y;
    // The spell at the hand shows while gathering, while charged and through release step 4, with
    // its tile's corner 16 pixels up and left of the hand.
    if (cast_state == charging || cast_state == charged || (cast_state == releasing && cast_timer <= 4))
        add_magic_bitmap_descs(descs, hx - 16, hy - 16);
    // Spell 5 is the fire beam; under water it gets no beam picture, just as cast_effect plays no
    // sound for it there.
    if (cast_state == releasing && spell == 5 && !is_underwater())
        add_fire_beam_bitmap_descs(descs, hx, hy);
    return descs;
}

void Player::add_magic_bitmap_descs(bitmap_descs& descs, int px, int py) const {
    // spell % 3 maps each grown spell onto its basic set: 3 to ice, 4 to electric and 5 to fire;
    // shadow (6) has its own set and returns early.
    static const std::array<const char*, 3> sets = {"ice_magic", "electric_magic", "fire_magic"};
    const bool gathering = cast_state == charging;
    if (spell == 6) {
        descs.push_back({TileSequenceId("shadow_magic", gathering ? 0 : 1, 0), px, py, cast_timer, false});
        return;
    }
    // Gathering shows tile 0; once charged or releasing, basic ice shows tile 1 and every other
    // spell shows tile 2.
    const int tile = gathering ? 0 : spell == 0 ? 1 : 2;
    descs.push_back({TileSequenceId(sets[std::size_t(spell % 3)], tile, 0), px, py, cast_timer, false});
}

void Player::add_fire_beam_bitmap_descs(bitmap_descs& descs, int px, int py) const {
    // Every beam layer animates by cast_timer, not by the global frame.
    const auto layer = [&](const char* set, int tile, int flags, int lx, int ly) {
        descs.push_back({TileSequenceId(set, tile, flags), lx, ly, cast_timer, false});
    };
    const int length = beam_length;
    if (look == look_up)
        layer("fire_magic", 4, 0x80, px - 16, py);
    else if (look == look_down)
        layer("fire_magic", 4, 0, px - 16, py - 32);
    else
        layer("fire_magic", 3, 0, px - 32, py - 16);
    // Pieces every 16 pixels, the last one flush with the beam's end.
    const auto piece = [&](int i) {
        if (look == look_up)
            layer("fire_beam", 1, 0, px - 8, py - length + i);
        else if (look == look_down)
            layer("fire_beam", 1, 0, px - 8, py + i);
        else
            layer("fire_beam", 0, 0, px + i, py - 8);
    };
    int i = 0;
    // Example: length 40 draws pieces at 0 and 16 in the loop, then the last at 24, overlapping
    // the one before. A beam under 16 skips the loop, so length 10 draws piece 0 and then piece
    // -6, and length 0 draws 0 and -16.
    for (; i < length - 16; i += 16)
        piece(i);
    if (length < 16 && i == 0)
        piece(0);
    piece(length - 16);
}

void Player::draw_subpixel(const game::view& v, int sx, int sy) const {
    // It stays alive until the method returns, so it spans both the body and the cross drawing.
    const tile_style_modifier plain(0);
    creature::draw_subpixel(v, sx, sy);
    if (!is_selecting_spell())
        return;
    // The cross compares item numbers with the equipped spell: the equipped one is drawn at 255
    // and the others at 128.
    const int equipped = game::get_inventory().get_equipped(Inventory::spell);
    for (const cross_place& place : selection_cross) {
        // Ownership first: an item the table lacks counts as none and is never looked up.
        if (player_item_count(place.item) < 1)
            continue;
        const int item = item_name_to_num(place.item);
        // The cross offsets are scaled by 256 to match sx and sy, which are in 1/256 pixel units.
        game::draw_subpixel_bitmap(v, get_item_seq(place.item), sx + place.x * 256, sy + place.y * 256, 0, 0,
                                   item == equipped ? 255 : 128);
    }
}

} // namespace corvane::tessera
