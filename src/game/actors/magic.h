#pragma once

namespace corvane::tessera {

// Hooks for magic effects that draw and make nothing.
void draw_magic(int, int, int, int);
void generate_magic_particle(int, int, int);

} // namespace corvane::tessera
