#pragma once

#include "game/actors/bitmap_desc.h"
#include "game/world/entity.h"

#include <cstdint>
#include <string>

namespace corvane::tessera {

// An entity that can be hurt and die with a visible effect: a tint after a hit, a dying
// phase for some kinds of harm, a burst into gibs shaped like its own silhouette, a
// burning aura that hurts what it touches, and a pixel-exact hit test over its layered
// look. It keeps no hit points: the subclass subtracts damage and then calls take_hit or
// take_lethal_hit.
class creature : public entity {
public:
    creature(int px, int py, int flag_id);
    explicit creature(deserializer& d);

    void save(serializer& s) const override;
    value call_method(qstring name, const value_vector& args) override;
    void set_attribute(qstring name, value v) override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;

    virtual bitmap_descs get_bitmap_descs() const { return {}; }
    virtual bool is_facing_right() const { return true; }
    // Runs when the creature's death is complete, before its alive flag is cleared.
    virtual void handle_death() {}
    virtual bool is_dying() const { return false; }
    // 0 for "gib", 1 for "acid_gib".
    virtual int get_gib_type() const { return 0; }

    // The reaction to damage that did not kill; note the order: type first.
    void take_hit(int type, int amount);
    // The reaction to damage that killed: a dying phase or an immediate burst.
    void take_lethal_hit(int type);
    // Whether an opaque part (alpha 128 or more) of any layer covers the room pixel.
    bool contains_pixel(int px, int py) const;

    // The pixel position, rounded towards minus infinity.
    int pixel_x() const;
    int pixel_y() const;

    // Steps left of the hit tint or of the dying phase.
    std::int32_t hit_timer = 0;
    // The damage type of the hit that set hit_timer.
    std::uint32_t hit_type = 0;
    // Steps left of the burning aura.
    std::int32_t radiance = 0;

protected:
    // Covers the collision box with gibs: 16-pixel pieces of `name` where a whole cell is
    // opaque, 8-pixel pieces of `medium` and 4-pixel pieces of `name` where less is.
    void burst_into_gibs(const std::string& medium, const std::string& name, int speed);
    // One gib at the room pixel, scattering and, by speed, flying away from the creature.
    // The gib keeps the creature as its owner, so the creature must be held by a ptr.
    void emit_gib(int px, int py, const std::string& name, int speed);

private:
    void radiate();
    // Counts the tint or dying phase down; true when the creature is dying.
    bool run_hit_timer();
    void finish_dying();
    bool square_is_covered(int left, int top, int size) const;
    void draw_layer(const game::view& v, const bitmap_desc& layer, int sx, int sy) const;
};

} // namespace corvane::tessera
