// The heroine's spells: charging while fire is held, growing into the stronger form,
// paying mana on release, and the missiles, water sparks and fire beam they make.
#include "game/actors/missile.h"
#include "game/actors/particle.h"
#include "game/actors/player.h"
#include "game/shell/input.h"
#include "game/sound/sound.h"
#include "game/world/inventory.h"

#include <array>

namespace corvane::tessera {

namespace {

// An entity that is only ever moved: the fire beam's probe.
class placeholder : public entity {
public:
    // The probe is never added to the room; it lives only inside update_fire_beam, which moves it
    // to measure the beam.
    placeholder(int px, int py) : entity(px, py, -1) {}
    void draw_subpixel(const game::view&, int, int) const override {}
};

// Each grown form is its basic spell plus grown: ice 0 to cold_blast 3, electrical 1 to
// lightning_ball 4, fire 2 to fire_beam 5; shadow has no grown form.
constexpr int ice = 0, electrical = 1, fire = 2, cold_blast = 3, lightning_ball = 4, fire_beam = 5, shadow = 6;
constexpr int grown = 3;
// Counts of cast_timer: a basic spell is charged, or grows, at the first; a grown one is
// charged past the second.
constexpr int basic_charge = 16;
// A grown spell keeps charging from 16 and becomes charged at 64, 48 steps later.
constexpr int grown_charge = 63;
// The releasing step at which the spell takes effect, and the last steps of releasing
// and recovering.
constexpr int effect_step = 8;
constexpr int last_step = 31;
// The mana a grown or shadow spell takes on release; basic spells take 1.
constexpr int grown_cost = 4;
constexpr int beam_reach = 5120;

// Both arrays are indexed by basic spell number, so their order must match ice, electrical, fire.
const std::array<const char*, 3> spell_items = {"ICE_MAGIC", "ELECTRICAL_MAGIC", "FIRE_MAGIC"};
const std::array<const char*, 3> charging_rings = {"RING_ICE", "RING_LIGHTNING", "RING_FIRE"};

void play(const entity& at, const char* sound) {
    at.play_sound(get_sound(sound), 255);
}

bool spell_suppressed() {
    return player_wears("COLLAR_SPELL_SUPPRESSION");
}

} // namespace

// A speech bubble or the open spell cross keeps input 4 from counting as fire.
bool Player::fire_held() const {
    return Input::get(4) && game::speech_bubbles.empty() && !is_selecting_spell();
}

void Player::do_fire() {
    if (!spell_suppressed())
        start_casting();
}

// player_phase resets even when casting is refused for lack of mana.
void Player::start_casting() {
    game::var("player_phase") = 0;
    if (game::mp <= 0)
        return;
    // player_power skips the choice and the growth, so lightning_ball starts grown and charges
    // until 64.
    if (game::var("player_power") != 0) {
        spell = lightning_ball;
    } else {
        // Any equipped item other than the three basic spell items selects shadow, which needs
        // grown_cost mana to begin.
        const std::string equipped = game::get_inventory().get_equipped_name(0);
        spell = shadow;
        for (int i = 0; i < int(spell_items.size()); ++i)
            if (equipped == spell_items[std::size_t(i)])
                spell = i;
        if (spell == shadow && game::mp < grown_cost)
            return;
    }
    cast_timer = 0;
    cast_state = charging;
}

void Player::update_magic() {
    switch (cast_state) {
    case idle:
        if (fire_held() && pose != entering_door && !spell_suppressed())
            start_casting();
        break;
    case charging:
        ++cast_timer;
        // A matching ring adds one whenever the count lands on 3 mod 4 (1, 2, 3 to 4, 5, 6, 7 to
        // 8), so 16 comes in 12 steps instead of 16, and the jump from 15 still lands exactly on
        // basic_charge. Grown spells charge at the plain rate.
        if (cast_timer % 4 == 3 && spell < grown && player_wears(charging_rings[std::size_t(spell)]))
            ++cast_timer;
        if (cast_timer == basic_charge) {
            // At 16 the spell must afford its cheapest release, 4 mana for shadow and 1 otherwise,
            // or it fizzles, and this step skips the fire check.
            if (game::mp < (spell == shadow ? grown_cost : 1)) {
                fizzle();
                return;
            }
            // Growth needs grown_cost mana and at least two of the spell item; the count then runs
            // on from 16, otherwise the basic spell is charged.
            if (game::mp >= grown_cost && spell < grown && player_item_count(spell_items[std::size_t(spell)]) >= 2) {
                spell += grown;
            } else {
                cast_state = charged;
                cast_timer = 0;
            }
        } else if (cast_timer > grown_charge) {
            cast_state = charged;
            cast_timer = 0;
        }
        if (!fire_held())
            finish_casting();
        break;
    case charged:
        ++cast_timer;
        if (!fire_held())
            finish_casting();
        break;
    case releasing:
        if (spell == fire_beam)
            update_fire_beam();
        // cast_timer is incremented after the check, so the effect comes on the step the count
        // becomes 8, and every spell but the beam then goes straight to recovering. The beam goes
        // on until a step begins at 31, 32 steps in all, measured before each increment.
        if (cast_timer++ >= last_step) {
            cast_state = recovering;
            cast_timer = 0;
        } else if (cast_timer == effect_step) {
            cast_effect();
            if (spell != fire_beam) {
                cast_state = recovering;
                cast_timer = 0;
            }
        }
        break;
    case recovering:
        // Holding fire with enough mana starts a new cast at once, cutting recovery short.
        if (cast_timer++ >= last_step) {
            cast_state = idle;
            cast_timer = 0;
        }
        if (fire_held() && pose != entering_door && !spell_suppressed())
            start_casting();
        break;
    default:
        break;
    }
}

void Player::release_spell() {
    cast_state = releasing;
    cast_timer = 0;
}

// No mana is paid, and spell goes back to 0.
void Player::fizzle() {
    cast_state = recovering;
    spell = 0;
    cast_timer = 0;
}

// Shadow releases only when charged. A charged grown spell pays 4. A charged basic spell pays 1,
// and a grown spell still charging past 16 drops to its basic form through spell %= grown, so
// fire_beam let go at count 30 releases fire for 1 mana. Charging at 16 or less fizzles.
void Player::finish_casting() {
    if (cast_state != charging && cast_state != charged)
        return;
    if (spell == shadow) {
        if (cast_state == charged) {
            game::mp -= grown_cost;
            release_spell();
        } else {
            fizzle();
        }
    } else if (cast_state == charged && spell >= grown) {
        game::mp -= grown_cost;
        release_spell();
    } else if (cast_state == charged || cast_timer > basic_charge) {
        game::mp -= 1;
        spell %= grown;
        release_spell();
    } else {
        fizzle();
    }
}

void Player::cast_effect() {
    // Under water ice and cold blast fly slower, electrical and lightning ball become water
    // sparks, fire does nothing and the beam makes no sound.
    const bool under = is_underwater();
    switch (spell) {
    case ice:
        launch_missile("SNOWBALL", under ? 5 : 10);
        play(*this, "spell0");
        break;
    case electrical:
        play(*this, "zappp");
        if (under) {
            // The two sparks go in opposite directions, r and r + 4, which launch_water_spark
            // wraps.
            const int r = game::rand(4);
            launch_water_spark(r);
            launch_water_spark(r + 4);
        } else {
            launch_missile("SPARK", 10);
        }
        break;
    case fire:
        if (!under) {
            launch_missile("FLAME_DART", 8);
            play(*this, "bangsht");
        }
        break;
    case cold_blast:
        // Only looking up takes the vertical blast; looking down still fires horizontally.
        launch_missile(look == look_up ? "VERT_COLD_BLAST" : "HORIZ_COLD_BLAST", under ? 2 : 5);
        play(*this, "spell1");
        break;
    case lightning_ball:
        if (under) {
            for (int d = 0; d < 8; ++d)
                launch_water_spark(d);
        } else {
            launch_missile("LIGHTNING_BALL", 4);
        }
        play(*this, "lightning");
        break;
    case fire_beam:
        if (!under)
            play(*this, "fire00");
        break;
    default:
        play(*this, "low_twang");
        launch_missile("DARK_BOLT", 10);
        break;
    }
}

int Player::hand_x() const {
    // The cast x is measured from the picture's middle and mirrored when facing left: rel x 49
    // puts the hand 17 pixels right of pixel_x facing right, or 17 left facing left.
    const int reach = get_cast_rel_x() - 32;
    return pixel_x() + (is_facing_right() ? reach : -reach);
}

int Player::hand_y() const {
    return pixel_y() + get_cast_rel_y() - 16;
}

void Player::launch_missile(const std::string& type, int speed, int) {
    // Looking up or down overrides facing; look_turned fires horizontally. The third argument is
    // ignored.
    int dx = is_facing_right() ? speed : -speed, dy = 0;
    if (look == look_up || look == look_down) {
        dx = 0;
        dy = look == look_up ? -speed : speed;
    }
    fire_missile(type, hand_x(), hand_y(), dx, dy, 0, 0, get_alignment());
}

void Player::launch_water_spark(int dir) {
    static const std::array<const char*, 8> sparks = {"MINOR_SPARK_2", "MINOR_SPARK_1", "MINOR_SPARK_0",
                                                      "MINOR_SPARK_3", "MINOR_SPARK_2", "MINOR_SPARK_3",
                                                      "MINOR_SPARK_0", "MINOR_SPARK_1"};
    dir &= 7;
    const int ux = dir_to_dx(dir), uy = dir_to_dy(dir);
    // Diagonal sparks, with both components nonzero, move at 6; straight ones at 8.
    const int speed = ux != 0 && uy != 0 ? 6 : 8;
    // Sparks start 16 pixels below the body position, not at the hand.
    fire_missile(sparks[std::size_t(dir)], pixel_x(), pixel_y() + 16, speed * ux, speed * uy, 20 * ux, 38 * uy,
                 get_alignment());
}

void Player::update_fire_beam() {
    const int x0 = hand_x(), y0 = hand_y();
    // Up is 0 and down 4; otherwise the facing direction is used, which the switch below treats as
    // 6 for left and anything else as right.
    const int d = look == look_up ? 0 : look == look_down ? 4 : direction;
    placeholder probe(x0, y0);
    beam_length = 0;
    int moved = 0;
    // Each full 256 move adds 32. The loop stops once a move covers less than 8 or the length
    // reaches beam_reach; a blocked probe leaves the length near 0.
    do {
        moved = probe.subpixel_move_dir(d, 256);
        beam_length += moved / 8;
    } while (moved >= 8 && beam_length < beam_reach);
    // Damage comes every 8th frame and only from count 9, after the effect step.
    if (game::get_frame() % 8 != 0 || cast_timer < 9)
        return;
    // The hit box is 8 wide around the hand and stretched beam_length / 8 along the beam;
    // beam_length 320 gives 40.
    const int reach = beam_length / 8;
    int left = x0 - 4, top = y0 - 4, right = x0 + 4, bottom = y0 + 4;
    switch (d) {
    case 0:
        top = y0 - reach;
        break;
    case 4:
        bottom = y0 + reach;
        break;
    case 6:
        left = x0 - reach;
        break;
    default:
        right = x0 + reach;
        break;
    }
    // Everything collidable in the box except the heroine takes 8 damage of type 6.
    for (const ptr<entity>& o : game::get_collidable_objects_in(left, top, right, bottom))
        if (o.get() != this)
            o->take_damage(8, 6);
}

// beam_length serves here as a charge level, one level per 400 of cast_timer, each costing one
// mana.
int Player::charge_magic(int amount) {
    cast_timer += amount;
    const int target = cast_timer / 400;
    while (beam_length < target) {
        // Checked before the rise, so the failing step still raises the level and pays mana, then
        // resets the count, marks the spell charged and returns cast_state. Example: count 0 plus
        // 900 gives target 2; with 5 mana and charge_limit 3 two levels rise for 2 mana and 2 is
        // returned.
        const bool can_rise = beam_length <= 8 && game::mp >= 2 && beam_length < charge_limit;
        ++beam_length;
        game::mp -= 1;
        if (!can_rise) {
            cast_timer = 0;
            cast_state = charged;
            return cast_state;
        }
    }
    return target;
}

void Player::emit_magic_particles() {
    static const std::array<const char*, 6> charges = {"frost_spell_charge",    "flame_spell_charge",
                                                       "lightning_spell_charge", "radiance_spell_charge",
                                                       "phase_spell_charge",    "shadow_spell_charge"};
    // One particle per level; shadow (6) and any other spell past the table's end get none.
    if (beam_length <= 0 || spell < 0 || spell >= int(charges.size()))
        return;
    const int n = beam_length;
    for (int i = 0; i < n; ++i) {
        // The spread widens with the level, and the draw is shifted by 4n on each axis.
        const int dx = game::rand(8 * n + 1) - 4 * n;
        const int dy = game::rand(8 * n + 1) - 4 * n;
        game::add_object(
            create_particle(charges[std::size_t(spell)], hand_x(), hand_y(), dx, dy, ptr<entity>(this)));
    }
}

} // namespace corvane::tessera
