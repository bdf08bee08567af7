#pragma once

#include "game/script/object.h"
#include "game/script/ptr.h"
#include "game/world/game.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace corvane::tessera {

class Sound;

// Base of every object that lives in a room. Positions are in 1/8 pixel (a 32-pixel map
// cell is 256 units); sizes and offsets from the getters are whole pixels. The collision
// shape is the box from the anchor and the getters with each corner cut at 45 degrees.
// Directions are 0 to 7 clockwise from up; the opposite of d is d ^ 4.
class entity : public object {
public:
    entity(int px, int py, int flag_id);
    explicit entity(deserializer& d);

    void save(serializer& s) const override;
    value call_method(qstring name, const value_vector& args) override;
    void set_attribute(qstring name, value v) override;

    virtual void draw_subpixel(const game::view& v, int sx, int sy) const = 0;
    virtual void draw_hud() const {}
    virtual void update() {}
    virtual bool blocks_missile(int) const { return false; }
    virtual bool is_wall() const { return false; }
    virtual bool is_restricted_to_underwater() const { return false; }
    virtual bool is_ceiling_crawler() const { return false; }
    virtual void take_damage(int, int) {}
    virtual bool interact() { return false; }
    virtual void notify(int, int) {}
    virtual int get_z() const { return 16; }
    virtual int get_width() const { return 32; }
    virtual int get_height() const { return 32; }
    virtual int get_corner_cutoff() const { return 0; }
    virtual int get_x_offset() const { return get_width() / 2; }
    virtual int get_y_offset() const { return get_height() / 2; }
    virtual int get_speech_x_offset() const { return 0; }
    virtual int get_speech_y_offset() const { return 0; }
    virtual int get_vis_width() const { return get_width(); }
    virtual int get_vis_height() const { return get_height(); }
    virtual int get_vis_x_offset() const { return get_x_offset(); }
    virtual int get_vis_y_offset() const { return get_y_offset(); }
    virtual bool can_leave_level() const { return true; }
    virtual bool ignores_obstacles() const { return false; }
    virtual bool is_collidable() const { return true; }
    virtual boost::shared_ptr<Sound> get_music() const;
    virtual void deactivate();
    virtual bool is_always_active() const { return false; }
    virtual int get_alignment() const { return 0; }

    void preupdate();

    void set_flag(bool on);
    void set_flag_id(int id);
    bool get_flag() const;

    void set_x(int px);
    void set_y(int py);
    void set_subpixel_x(int sx);
    void set_subpixel_y(int sy);
    int get_tile_x() const;
    int get_tile_y() const;

    bool is_underwater() const;
    bool is_in_lava() const;

    int get_screen_x(const game::view& v) const;
    int get_screen_y(const game::view& v) const;
    // Never throws: a failing draw is logged and the next object draws.
    void draw_subpixel_interpolated(const game::view& v) const;
    void draw_bounds(int px, int py) const;

    void play_sound(const boost::shared_ptr<Sound>& sound, int volume) const;

    // Movement against the tile map, the map's edges and wall entities; a negative
    // distance goes the opposite way. The results are distances moved, never negative.
    int subpixel_check_move_dir(int dir, int distance) const;
    int subpixel_move_dir(int dir, int distance);
    // Left (6) or right (2) along the ground: down the slope, straight on, up the slope.
    int subpixel_walk(int dir, int distance);

    // Like subpixel_walk, but only while a surface holds the entity.
    int subpixel_walk_without_falling(int dir, int distance);
    bool check_surface_touch(int side) const;
    bool subpixel_check_move_surface_touch(int side, int n) const;
    bool check_can_fall(bool also_diagonal) const;

    std::vector<ptr<entity>> get_colliders() const;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t prev_x = 0;
    std::int32_t prev_y = 0;
    std::int32_t flag_id = -1;
    bool alive = true;

private:
    void speak(const value_vector& args);
};

int dir_to_dx(int dir);
int dir_to_dy(int dir);

// An entity reference in a save stream: null, the number of an object already written, or
// a new object and its record. Reading an object of another kind fails the load.
serializer& operator<<(serializer& s, const ptr<entity>& e);
deserializer& operator>>(deserializer& d, ptr<entity>& e);

// Whether the two collision octagons overlap with positive area, in whole pixels.
bool check_collision(const entity& a, const entity& b);

} // namespace corvane::tessera
