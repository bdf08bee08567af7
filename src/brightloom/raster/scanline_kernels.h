#pragma once

#include "brightloom/render_style.h"
#include "util/vector.h"

// Single runs of pixels, the row engine of the scaled and polygon shapes. A run starts at
// the destination pointer (colour or light buffer) and pixel k is at pointer + k; the
// dual kernels read the light word at the same index of the light run. Textured kernels
// walk a texture (pointer at texel (0, 0), rows source_pitch apart) from the 16.16
// position `start` by `step` per pixel, pixel k sampling texel (u >> 16, v >> 16) at
// u = start.x + step.x / 2 + k * step.x (halves rounded toward minus infinity), v alike.
// A count of 0 or less draws and reads nothing. Nothing is clipped or checked.

namespace corvane::brightloom {

class bitmap_data;

// Choose the variant as the other shapes' dispatchers do and draw one run; the pitch is
// not read.
void rasterize_textured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                 const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                 const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                 vector<int, 2> start, vector<int, 2> step, int count);
void rasterize_untextured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                   render_modes::type mode, unsigned int color0, unsigned int color1,
                                   int count);

// Textured plain variants (into the colour buffer) and light variants (into the light buffer).
void rasterize_textured_normal_opaque_scanline(unsigned int* destination, const unsigned int* source,
                                               int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                               int count);
void rasterize_textured_normal_transparent_scanline(unsigned int* destination, const unsigned int* source,
                                                    int source_pitch, vector<int, 2> start,
                                                    vector<int, 2> step, int count);
void rasterize_textured_normal_translucent_scanline(unsigned int* destination, const unsigned int* source,
                                                    int source_pitch, vector<int, 2> start,
                                                    vector<int, 2> step, int count);
void rasterize_textured_additive_scanline(unsigned int* destination, const unsigned int* source,
                                          int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                          int count);
void rasterize_textured_subtractive_scanline(unsigned int* destination, const unsigned int* source,
                                             int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                             int count);
void rasterize_textured_light_scanline(unsigned int* destination, const unsigned int* source,
                                       int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                       int count);
void rasterize_textured_weak_light_scanline(unsigned int* destination, const unsigned int* source,
                                            int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                            int count);
void rasterize_textured_shadow_scanline(unsigned int* destination, const unsigned int* source,
                                        int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                        int count);
void rasterize_textured_set_light_opaque_scanline(unsigned int* destination, const unsigned int* source,
                                                  int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                                  int count);
void rasterize_textured_set_light_transparent_scanline(unsigned int* destination, const unsigned int* source,
                                                       int source_pitch, vector<int, 2> start,
                                                       vector<int, 2> step, int count);
void rasterize_textured_set_light_translucent_scanline(unsigned int* destination, const unsigned int* source,
                                                       int source_pitch, vector<int, 2> start,
                                                       vector<int, 2> step, int count);
// Textured dual variants: the unlit and the lit texture mixed by the light buffer.
void rasterize_textured_dual_opaque_scanline(unsigned int* color, unsigned int* light,
                                             const unsigned int* unlit, const unsigned int* lit,
                                             int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                             int count);
void rasterize_textured_dual_transparent_scanline(unsigned int* color, unsigned int* light,
                                                  const unsigned int* unlit, const unsigned int* lit,
                                                  int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                                  int count);
void rasterize_textured_dual_translucent_scanline(unsigned int* color, unsigned int* light,
                                                  const unsigned int* unlit, const unsigned int* lit,
                                                  int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                                  int count);
void rasterize_textured_dual_additive_scanline(unsigned int* color, unsigned int* light,
                                               const unsigned int* unlit, const unsigned int* lit,
                                               int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                               int count);
void rasterize_textured_dual_subtractive_scanline(unsigned int* color, unsigned int* light,
                                                  const unsigned int* unlit, const unsigned int* lit,
                                                  int source_pitch, vector<int, 2> start, vector<int, 2> step,
                                                  int count);
// Textured dual0 variants: the lit texture over black, mixed by the light buffer.
void rasterize_textured_dual0_opaque_scanline(unsigned int* color, unsigned int* light,
                                              const unsigned int* lit, int source_pitch, vector<int, 2> start,
                                              vector<int, 2> step, int count);
void rasterize_textured_dual0_transparent_scanline(unsigned int* color, unsigned int* light,
                                                   const unsigned int* lit, int source_pitch,
                                                   vector<int, 2> start, vector<int, 2> step, int count);
void rasterize_textured_dual0_translucent_scanline(unsigned int* color, unsigned int* light,
                                                   const unsigned int* lit, int source_pitch,
                                                   vector<int, 2> start, vector<int, 2> step, int count);
void rasterize_textured_dual0_additive_scanline(unsigned int* color, unsigned int* light,
                                                const unsigned int* lit, int source_pitch,
                                                vector<int, 2> start, vector<int, 2> step, int count);
void rasterize_textured_dual0_subtractive_scanline(unsigned int* color, unsigned int* light,
                                                   const unsigned int* lit, int source_pitch,
                                                   vector<int, 2> start, vector<int, 2> step, int count);
// Untextured plain and light variants.
void rasterize_untextured_normal_opaque_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_normal_transparent_scanline(unsigned int* destination, unsigned int color,
                                                      int count);
void rasterize_untextured_normal_translucent_scanline(unsigned int* destination, unsigned int color,
                                                      int count);
void rasterize_untextured_additive_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_subtractive_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_light_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_weak_light_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_shadow_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_set_light_opaque_scanline(unsigned int* destination, unsigned int color, int count);
void rasterize_untextured_set_light_transparent_scanline(unsigned int* destination, unsigned int color,
                                                         int count);
void rasterize_untextured_set_light_translucent_scanline(unsigned int* destination, unsigned int color,
                                                         int count);
// Untextured dual variants: the unlit and the lit colour mixed by the light buffer.
void rasterize_untextured_dual_opaque_scanline(unsigned int* color, unsigned int* light, unsigned int unlit,
                                               unsigned int lit, int count);
void rasterize_untextured_dual_transparent_scanline(unsigned int* color, unsigned int* light,
                                                    unsigned int unlit, unsigned int lit, int count);
void rasterize_untextured_dual_translucent_scanline(unsigned int* color, unsigned int* light,
                                                    unsigned int unlit, unsigned int lit, int count);
void rasterize_untextured_dual_additive_scanline(unsigned int* color, unsigned int* light, unsigned int unlit,
                                                 unsigned int lit, int count);
void rasterize_untextured_dual_subtractive_scanline(unsigned int* color, unsigned int* light,
                                                    unsigned int unlit, unsigned int lit, int count);
// Untextured dual0 variants: the lit colour over black, mixed by the light buffer.
void rasterize_untextured_dual0_opaque_scanline(unsigned int* color, unsigned int* light, unsigned int lit,
                                                int count);
void rasterize_untextured_dual0_transparent_scanline(unsigned int* color, unsigned int* light,
                                                     unsigned int lit, int count);
void rasterize_untextured_dual0_translucent_scanline(unsigned int* color, unsigned int* light,
                                                     unsigned int lit, int count);
void rasterize_untextured_dual0_additive_scanline(unsigned int* color, unsigned int* light, unsigned int lit,
                                                  int count);
void rasterize_untextured_dual0_subtractive_scanline(unsigned int* color, unsigned int* light,
                                                     unsigned int lit, int count);

} // namespace corvane::brightloom
