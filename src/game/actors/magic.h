#pragma once

namespace corvane::tessera {

// Kept for the callers of the old magic effects; both do nothing.
void draw_magic(int, int, int, int);
void generate_magic_particle(int, int, int);

} // namespace corvane::tessera
