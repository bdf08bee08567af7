#pragma once

#include "brightloom/render_style.h"
#include "util/box.h"

// Unscaled axis-aligned rectangles: a bitmap section copied one texel per pixel, or a
// fill with a colour. The buffer pointers point at the rectangle's top-left pixel, and
// pixel (i, j) is element j * pitch + i of the colour and the light buffer; a texture
// pointer points at the texel of that pixel, and texel (i, j) is element
// j * source_pitch + i. Nothing is clipped or checked: the callers keep the rectangle
// inside the buffers and the textures.

namespace corvane::brightloom {

class bitmap_data;

// Draws the box of the bitmap (its pixels with the style's transforms and alpha) one
// texel per pixel, or, for a null bitmap, fills a rectangle of the box's size with the
// style's colours.
void rasterize_rect(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                    const render_style& style, const box<int, 2>& area);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_rect(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                             render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                             const unsigned int* texture1, int source_pitch, vector<int, 2> size);
void rasterize_untextured_rect(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                               unsigned int color0, unsigned int color1, vector<int, 2> size);

// Textured plain variants (into the colour buffer) and light variants (into the light buffer).
void rasterize_textured_normal_opaque_rect(unsigned int* destination, int pitch, const unsigned int* source,
                                           int source_pitch, vector<int, 2> size);
void rasterize_textured_normal_transparent_rect(unsigned int* destination, int pitch,
                                                const unsigned int* source, int source_pitch,
                                                vector<int, 2> size);
void rasterize_textured_normal_translucent_rect(unsigned int* destination, int pitch,
                                                const unsigned int* source, int source_pitch,
                                                vector<int, 2> size);
void rasterize_textured_additive_rect(unsigned int* destination, int pitch, const unsigned int* source,
                                      int source_pitch, vector<int, 2> size);
void rasterize_textured_subtractive_rect(unsigned int* destination, int pitch, const unsigned int* source,
                                         int source_pitch, vector<int, 2> size);
void rasterize_textured_light_rect(unsigned int* destination, int pitch, const unsigned int* source,
                                   int source_pitch, vector<int, 2> size);
void rasterize_textured_weak_light_rect(unsigned int* destination, int pitch, const unsigned int* source,
                                        int source_pitch, vector<int, 2> size);
void rasterize_textured_shadow_rect(unsigned int* destination, int pitch, const unsigned int* source,
                                    int source_pitch, vector<int, 2> size);
void rasterize_textured_set_light_opaque_rect(unsigned int* destination, int pitch,
                                              const unsigned int* source, int source_pitch,
                                              vector<int, 2> size);
void rasterize_textured_set_light_transparent_rect(unsigned int* destination, int pitch,
                                                   const unsigned int* source, int source_pitch,
                                                   vector<int, 2> size);
void rasterize_textured_set_light_translucent_rect(unsigned int* destination, int pitch,
                                                   const unsigned int* source, int source_pitch,
                                                   vector<int, 2> size);
// Textured dual variants: the unlit and the lit texture mixed by the light buffer.
void rasterize_textured_dual_opaque_rect(unsigned int* color, unsigned int* light, int pitch,
                                         const unsigned int* unlit, const unsigned int* lit, int source_pitch,
                                         vector<int, 2> size);
void rasterize_textured_dual_transparent_rect(unsigned int* color, unsigned int* light, int pitch,
                                              const unsigned int* unlit, const unsigned int* lit,
                                              int source_pitch, vector<int, 2> size);
void rasterize_textured_dual_translucent_rect(unsigned int* color, unsigned int* light, int pitch,
                                              const unsigned int* unlit, const unsigned int* lit,
                                              int source_pitch, vector<int, 2> size);
void rasterize_textured_dual_additive_rect(unsigned int* color, unsigned int* light, int pitch,
                                           const unsigned int* unlit, const unsigned int* lit,
                                           int source_pitch, vector<int, 2> size);
void rasterize_textured_dual_subtractive_rect(unsigned int* color, unsigned int* light, int pitch,
                                              const unsigned int* unlit, const unsigned int* lit,
                                              int source_pitch, vector<int, 2> size);
// Textured dual0 variants: the lit texture over black, mixed by the light buffer.
void rasterize_textured_dual0_opaque_rect(unsigned int* color, unsigned int* light, int pitch,
                                          const unsigned int* lit, int source_pitch, vector<int, 2> size);
void rasterize_textured_dual0_transparent_rect(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* lit, int source_pitch,
                                               vector<int, 2> size);
void rasterize_textured_dual0_translucent_rect(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* lit, int source_pitch,
                                               vector<int, 2> size);
void rasterize_textured_dual0_additive_rect(unsigned int* color, unsigned int* light, int pitch,
                                            const unsigned int* lit, int source_pitch, vector<int, 2> size);
void rasterize_textured_dual0_subtractive_rect(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* lit, int source_pitch,
                                               vector<int, 2> size);
// Untextured plain and light variants.
void rasterize_untextured_normal_opaque_rect(unsigned int* destination, int pitch, unsigned int color,
                                             vector<int, 2> size);
void rasterize_untextured_normal_transparent_rect(unsigned int* destination, int pitch, unsigned int color,
                                                  vector<int, 2> size);
void rasterize_untextured_normal_translucent_rect(unsigned int* destination, int pitch, unsigned int color,
                                                  vector<int, 2> size);
void rasterize_untextured_additive_rect(unsigned int* destination, int pitch, unsigned int color,
                                        vector<int, 2> size);
void rasterize_untextured_subtractive_rect(unsigned int* destination, int pitch, unsigned int color,
                                           vector<int, 2> size);
void rasterize_untextured_light_rect(unsigned int* destination, int pitch, unsigned int color,
                                     vector<int, 2> size);
void rasterize_untextured_weak_light_rect(unsigned int* destination, int pitch, unsigned int color,
                                          vector<int, 2> size);
void rasterize_untextured_shadow_rect(unsigned int* destination, int pitch, unsigned int color,
                                      vector<int, 2> size);
void rasterize_untextured_set_light_opaque_rect(unsigned int* destination, int pitch, unsigned int color,
                                                vector<int, 2> size);
void rasterize_untextured_set_light_transparent_rect(unsigned int* destination, int pitch, unsigned int color,
                                                     vector<int, 2> size);
void rasterize_untextured_set_light_translucent_rect(unsigned int* destination, int pitch, unsigned int color,
                                                     vector<int, 2> size);
// Untextured dual variants: the unlit and the lit colour mixed by the light buffer.
void rasterize_untextured_dual_opaque_rect(unsigned int* color, unsigned int* light, int pitch,
                                           unsigned int unlit, unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual_transparent_rect(unsigned int* color, unsigned int* light, int pitch,
                                                unsigned int unlit, unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual_translucent_rect(unsigned int* color, unsigned int* light, int pitch,
                                                unsigned int unlit, unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual_additive_rect(unsigned int* color, unsigned int* light, int pitch,
                                             unsigned int unlit, unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual_subtractive_rect(unsigned int* color, unsigned int* light, int pitch,
                                                unsigned int unlit, unsigned int lit, vector<int, 2> size);
// Untextured dual0 variants: the lit colour over black, mixed by the light buffer.
void rasterize_untextured_dual0_opaque_rect(unsigned int* color, unsigned int* light, int pitch,
                                            unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual0_transparent_rect(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual0_translucent_rect(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual0_additive_rect(unsigned int* color, unsigned int* light, int pitch,
                                              unsigned int lit, vector<int, 2> size);
void rasterize_untextured_dual0_subtractive_rect(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int lit, vector<int, 2> size);

} // namespace corvane::brightloom
