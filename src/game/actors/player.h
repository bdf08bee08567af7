#pragma once

#include "game/actors/creature.h"

#include <cstdint>
#include <string>

namespace corvane::tessera {

// The heroine. One lives per room: entering a room makes a new one at its spawn point.
// Her hit points and mana are the play state's (game::hp, game::mp); timed effects that
// scripts start are game variables counted down here. Speeds are 1/8 pixel per step.
class Player : public creature {
public:
    enum pose_kind : int {
        standing = 0,
        walking = 1,
        walking_down = 2,
        walking_up = 3,
        jumping = 4,
        falling = 5,
        entering_door = 6,
        ducking = 7,
        standing_up = 8,
        crouching_down = 9,
        landing_hard = 10,
    };
    enum cast_kind : int { idle = 0, charging = 1, charged = 2, releasing = 3, recovering = 4 };
    enum look_kind : int { look_ahead = 0, look_up = 1, look_down = 2, look_turned = 3 };

    Player(int px, int py, int dir);
    explicit Player(deserializer& d);

    void save(serializer& s) const override;
    value call_method(qstring name, const value_vector& args) override;
    void set_attribute(qstring name, value v) override;

    void update() override;
    void take_damage(int amount, int type) override;
    bool blocks_missile(int) const override;
    int get_z() const override { return 12; }
    int get_width() const override { return 32; }
    int get_height() const override;
    int get_corner_cutoff() const override { return 8; }
    int get_y_offset() const override { return get_height() - 48; }
    int get_vis_width() const override { return 64; }
    int get_vis_height() const override { return 64; }
    int get_vis_x_offset() const override { return 32; }
    int get_vis_y_offset() const override { return pose == ducking ? -16 : 16; }
    bool is_always_active() const override { return true; }
    int get_alignment() const override { return 1; }

    bool is_facing_right() const override { return direction == 2; }
    void handle_death() override {}
    bool is_dying() const override;

    // Under water, counting a ducking player by where she would stand.
    bool is_underwater() const;
    // Brings the heroine's shadow when its charm runs.
    void entered();
    void update_look_state();

    // Spells.
    void update_magic();
    void start_casting();
    void do_fire();
    bool is_selecting_spell() const;
    void finish_casting();
    void launch_missile(const std::string& type, int speed, int unused = 0);
    void launch_water_spark(int dir);
    void update_fire_beam();
    int charge_magic(int amount);
    void emit_magic_particles();

    // Look and drawing.
    bitmap_descs get_bitmap_descs() const override;
    void add_magic_bitmap_descs(bitmap_descs& descs, int px, int py) const;
    void add_fire_beam_bitmap_descs(bitmap_descs& descs, int px, int py) const;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    // Where the casting hand is inside the 64 x 64 picture, facing right.
    int get_cast_rel_xy(bool want_x) const;
    int get_cast_rel_x() const { return get_cast_rel_xy(true); }
    int get_cast_rel_y() const { return get_cast_rel_xy(false); }

    std::int32_t pose = standing;
    std::int32_t look = look_ahead;
    std::int32_t cast_state = idle;
    std::int32_t spell = 0;
    std::int32_t charge_limit = 0;
    std::int32_t beam_length = 0;
    std::int32_t pose_timer = 0;
    std::int32_t cast_timer = 0;
    std::int32_t x_speed = 0;
    std::int32_t y_speed = 0;
    std::int32_t direction = 2;
    std::int32_t underwater_time = 0;

private:
    struct controls {
        int dx = 0;
        int dy = 0;
        bool jump = false;
    };

    controls read_controls() const;
    void pick_spell(const controls& in) const;
    void breathe();
    // False when the step ends with it.
    bool step_pose(const controls& in, int top_speed);
    void step_on_ground(const controls& in, int top_speed, bool& skip_up);
    void step_in_air(const controls& in, int top_speed);
    void fall();
    void land();
    bool step_door();
    bool step_getting_up();
    void press_up();
    void take_level_edge();
    bool fire_held() const;
    void release_spell();
    void fizzle();
    void cast_effect();
    // The hand's place in the room, in pixels.
    int hand_x() const;
    int hand_y() const;
};

// The item counts and worn flags the player's rules consult, by item name; an item the
// table lacks is logged once and counts as none.
int player_item_count(const std::string& item);
bool player_wears(const std::string& item);

} // namespace corvane::tessera
