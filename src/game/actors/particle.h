#pragma once

#include "game/actors/particle_type.h"
#include "game/world/entity.h"

#include <string>

namespace corvane::tessera {

// A short-lived decoration: blood, a gib, a spark. It flies and bounces through the tile
// map and touches nothing else. Velocities are eighth-pixels per step.
class particle : public entity {
public:
    particle(const particle_type& type, int px, int py, int dx, int dy, ptr<entity> owner);
    explicit particle(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return type->z; }
    int get_width() const override { return 1; }
    int get_height() const override { return 1; }
    int get_vis_width() const override;
    int get_vis_height() const override;
    int get_vis_x_offset() const override { return get_vis_width() / 2; }
    int get_vis_y_offset() const override { return get_vis_height() / 2; }
    bool is_collidable() const override { return false; }

    // The opacity stage of the current age, as drawing flags.
    int fade_flags() const;

    const particle_type* type;
    int dx = 0;
    int dy = 0;
    int age = 0;
    // Kept alive with the particle and saved with it; nothing else uses it.
    ptr<entity> owner;

private:
    void bounce_horizontally();
    void bounce_vertically();
};

// A particle of the named kind at pixel (x, y); the caller adds it to the game. An unknown
// kind throws std::runtime_error "Illegal particle type: '<name>'".
ptr<entity> create_particle(const std::string& name, int px, int py, int dx, int dy, ptr<entity> owner);

} // namespace corvane::tessera
