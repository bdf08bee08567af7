#pragma once

#include "game/world/tile_sequence_id.h"

#include <string>

namespace corvane::tessera {

// One kind of particle from "particles.txt": its look, lifetime and physics. Velocities are
// eighth-pixels per step.
struct particle_type {
    std::string name;
    // Lifetime in steps.
    int frames = 0;
    // The last steps of the lifetime, over which the particle fades out in three stages.
    int fade_frames = 0;
    TileSequenceId appearance;
    int gravity = 0;
    // Every fourth step both velocities are scaled by (16 - friction) / 16.
    int friction = 0;
    // A blocked move scales the velocities by bounce / 8, the blocked one reversed.
    int bounce = 0;
    int z = 20;
    // The ages from which it draws at 64, 128 and 192 of 255, each within 0..frames (0 for
    // a negative lifetime).
    int fade_quarter = 0;
    int fade_half = 0;
    int fade_start = 0;

    void compute_fade();
};

} // namespace corvane::tessera
