/*
 * Empty hook bodies: neither magic call draws or creates anything.
 */
#include "game/actors/magic.h"

namespace corvane::tessera {

void draw_magic(int, int, int, int) {}

void generate_magic_particle(int, int, int) {}

} // namespace corvane::tessera
