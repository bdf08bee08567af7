#pragma once

#include "game/actors/creature.h"
#include "game/script/value.h"

#include <cstdint>
#include <string>

namespace corvane::tessera {

class MonsterDesc;
class MonsterStateDesc;

// Every enemy, animal and scripted figure: a creature whose kind, read from its monster
// file, decides by the current state how it looks, moves and fights, and whose event
// blocks run at the fixed points of its life. Speeds are quarter pixels per step.
class Monster : public creature {
public:
    // A new monster of the kind in state 0, before its init block has run.
    Monster(const MonsterDesc& kind, int px, int py, int flag_id);
    explicit Monster(deserializer& d);

    void save(serializer& s) const override;
    value call_method(qstring name, const value_vector& args) override;
    void set_attribute(qstring name, value v) override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void draw_hud() const override;
    void update() override;
    bool blocks_missile(int type) const override;
    bool is_wall() const override;
    bool is_ceiling_crawler() const override;
    void take_damage(int amount, int type) override;
    bool interact() override;
    void notify(int code, int param) override;
    int get_z() const override;
    int get_width() const override;
    int get_height() const override;
    int get_corner_cutoff() const override;
    int get_x_offset() const override;
    int get_y_offset() const override;
    int get_speech_x_offset() const override;
    int get_speech_y_offset() const override;
    bool can_leave_level() const override;
    boost::shared_ptr<Sound> get_music() const override;
    bool is_always_active() const override;
    int get_alignment() const override;
    bitmap_descs get_bitmap_descs() const override;
    bool is_facing_right() const override { return dir != 0; }
    void handle_death() override;
    bool is_dying() const override { return hp == 0; }
    int get_gib_type() const override;

    // The description of the current state.
    const MonsterStateDesc& state_desc() const;
    const MonsterDesc& kind() const { return *desc; }

    // Falls by dy, speeding up to 64; true when the monster stands on ground or its fall
    // was stopped.
    bool apply_gravity();
    // Runs the current state's block of the event; false when there is none.
    bool run_event(int event, value argument, int a = 0, int b = 0, const game::view& v = {});
    // Moves to another state of the kind, running the leave and enter blocks on the way.
    void set_state(int n);

    // The facing as a sign: +1 right, -1 left.
    int facing_sign() const { return dir != 0 ? 1 : -1; }

    const MonsterDesc* desc;
    std::int32_t hp = 1;
    std::int32_t max_hp = 0;
    std::int32_t dir = 1;
    std::int32_t dy = 0;
    std::int32_t state = 0;
    std::int32_t frame = 0;
    std::int32_t speed = 0;
    value aux0;
    value aux1;
    std::int32_t underwater_steps = 0;

private:
    bool is_frozen();
    void breathe();
    void touch();
    void die_by(int type);
    void read_old_fields(deserializer& d);

    value method(qstring name, const value_vector& args);
    int horizontal_distance(const value_vector& args, std::size_t at) const;
    value ceiling_walk(const value_vector& args);
    value at_ledge(const value_vector& args) const;
    value launch_missile(const value_vector& args) const;
    value melee_strike(const value_vector& args) const;
    value drop_item(const value_vector& args) const;
    value play_displaced_sound(const value_vector& args) const;
    value face(const value_vector& args);
    value emit_particle(const value_vector& args);
    void set_dx(const value& v);
};

// Runs the leave blocks from `from` outwards and the enter blocks inwards to `to`; blocks
// both share run neither. The monster's state is not changed.
void change_state(const MonsterStateDesc* from, const MonsterStateDesc* to, Monster& monster);

// A monster of the kind at pixel (x, y), its init block run with the argument; the caller
// adds it to the game. A kind that cannot be read raises the file layer's error.
ptr<entity> create_monster(int x, int y, const std::string& type, value argument);
// The same for a kind already read, which must outlive the monster.
ptr<Monster> create_monster_of(const MonsterDesc& kind, int x, int y, int flag_id, value argument);

} // namespace corvane::tessera
