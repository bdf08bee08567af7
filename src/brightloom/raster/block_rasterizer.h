#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/render_style.h"

// Scaled axis-aligned blocks: a destination rectangle whose corners each carry a source
// position, listed row by row (top-left, top-right, bottom-left, bottom-right), all 16.16
// and absolute in the buffers (pixel (0, 0), rows `pitch` apart) and the texture (texel
// (0, 0), rows `source_pitch` apart). Rows come from the integer parts of the top-left and
// bottom-left y; the left edge runs from corner 0 to 2, the right from 1 to 3, and u and v
// are interpolated down both and across each row with floored steps, sampled at pixel
// middles, so scaling, mirroring and the axis swap are only corner assignments. A sample
// that rounding carries outside the texels the corners span takes the nearest of them; no
// column left of the buffer is written. The callers keep the block inside the buffers.

namespace corvane::brightloom {

class bitmap_data;

// Draws the block from the bitmap (its pixels with the style's transforms and alpha), or
// for a null bitmap fills it with the style's colours.
void rasterize_block(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                     const render_style& style, const vertex_quad& block);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_block(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                              render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                              const unsigned int* texture1, int source_pitch, const vertex_quad& block);
void rasterize_untextured_block(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                                unsigned int color0, unsigned int color1, const vertex_quad& block);

// Textured plain variants (into the colour buffer) and light variants (into the light buffer).
void rasterize_textured_normal_opaque_block(unsigned int* destination, int pitch, const unsigned int* source,
                                            int source_pitch, const vertex_quad& block);
void rasterize_textured_normal_transparent_block(unsigned int* destination, int pitch,
                                                 const unsigned int* source, int source_pitch,
                                                 const vertex_quad& block);
void rasterize_textured_normal_translucent_block(unsigned int* destination, int pitch,
                                                 const unsigned int* source, int source_pitch,
                                                 const vertex_quad& block);
void rasterize_textured_additive_block(unsigned int* destination, int pitch, const unsigned int* source,
                                       int source_pitch, const vertex_quad& block);
void rasterize_textured_subtractive_block(unsigned int* destination, int pitch, const unsigned int* source,
                                          int source_pitch, const vertex_quad& block);
void rasterize_textured_light_block(unsigned int* destination, int pitch, const unsigned int* source,
                                    int source_pitch, const vertex_quad& block);
void rasterize_textured_weak_light_block(unsigned int* destination, int pitch, const unsigned int* source,
                                         int source_pitch, const vertex_quad& block);
void rasterize_textured_shadow_block(unsigned int* destination, int pitch, const unsigned int* source,
                                     int source_pitch, const vertex_quad& block);
void rasterize_textured_set_light_opaque_block(unsigned int* destination, int pitch,
                                               const unsigned int* source, int source_pitch,
                                               const vertex_quad& block);
void rasterize_textured_set_light_transparent_block(unsigned int* destination, int pitch,
                                                    const unsigned int* source, int source_pitch,
                                                    const vertex_quad& block);
void rasterize_textured_set_light_translucent_block(unsigned int* destination, int pitch,
                                                    const unsigned int* source, int source_pitch,
                                                    const vertex_quad& block);
// Textured dual variants: the unlit and the lit texture mixed by the light buffer.
void rasterize_textured_dual_opaque_block(unsigned int* color, unsigned int* light, int pitch,
                                          const unsigned int* unlit, const unsigned int* lit,
                                          int source_pitch, const vertex_quad& block);
void rasterize_textured_dual_transparent_block(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* unlit, const unsigned int* lit,
                                               int source_pitch, const vertex_quad& block);
void rasterize_textured_dual_translucent_block(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* unlit, const unsigned int* lit,
                                               int source_pitch, const vertex_quad& block);
void rasterize_textured_dual_additive_block(unsigned int* color, unsigned int* light, int pitch,
                                            const unsigned int* unlit, const unsigned int* lit,
                                            int source_pitch, const vertex_quad& block);
void rasterize_textured_dual_subtractive_block(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* unlit, const unsigned int* lit,
                                               int source_pitch, const vertex_quad& block);
// Textured dual0 variants: the lit texture over black, mixed by the light buffer.
void rasterize_textured_dual0_opaque_block(unsigned int* color, unsigned int* light, int pitch,
                                           const unsigned int* lit, int source_pitch,
                                           const vertex_quad& block);
void rasterize_textured_dual0_transparent_block(unsigned int* color, unsigned int* light, int pitch,
                                                const unsigned int* lit, int source_pitch,
                                                const vertex_quad& block);
void rasterize_textured_dual0_translucent_block(unsigned int* color, unsigned int* light, int pitch,
                                                const unsigned int* lit, int source_pitch,
                                                const vertex_quad& block);
void rasterize_textured_dual0_additive_block(unsigned int* color, unsigned int* light, int pitch,
                                             const unsigned int* lit, int source_pitch,
                                             const vertex_quad& block);
void rasterize_textured_dual0_subtractive_block(unsigned int* color, unsigned int* light, int pitch,
                                                const unsigned int* lit, int source_pitch,
                                                const vertex_quad& block);
// Untextured plain and light variants.
void rasterize_untextured_normal_opaque_block(unsigned int* destination, int pitch, unsigned int color,
                                              const vertex_quad& block);
void rasterize_untextured_normal_transparent_block(unsigned int* destination, int pitch, unsigned int color,
                                                   const vertex_quad& block);
void rasterize_untextured_normal_translucent_block(unsigned int* destination, int pitch, unsigned int color,
                                                   const vertex_quad& block);
void rasterize_untextured_additive_block(unsigned int* destination, int pitch, unsigned int color,
                                         const vertex_quad& block);
void rasterize_untextured_subtractive_block(unsigned int* destination, int pitch, unsigned int color,
                                            const vertex_quad& block);
void rasterize_untextured_light_block(unsigned int* destination, int pitch, unsigned int color,
                                      const vertex_quad& block);
void rasterize_untextured_weak_light_block(unsigned int* destination, int pitch, unsigned int color,
                                           const vertex_quad& block);
void rasterize_untextured_shadow_block(unsigned int* destination, int pitch, unsigned int color,
                                       const vertex_quad& block);
void rasterize_untextured_set_light_opaque_block(unsigned int* destination, int pitch, unsigned int color,
                                                 const vertex_quad& block);
void rasterize_untextured_set_light_transparent_block(unsigned int* destination, int pitch,
                                                      unsigned int color, const vertex_quad& block);
void rasterize_untextured_set_light_translucent_block(unsigned int* destination, int pitch,
                                                      unsigned int color, const vertex_quad& block);
// Untextured dual variants: the unlit and the lit colour mixed by the light buffer.
void rasterize_untextured_dual_opaque_block(unsigned int* color, unsigned int* light, int pitch,
                                            unsigned int unlit, unsigned int lit, const vertex_quad& block);
void rasterize_untextured_dual_transparent_block(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int unlit, unsigned int lit,
                                                 const vertex_quad& block);
void rasterize_untextured_dual_translucent_block(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int unlit, unsigned int lit,
                                                 const vertex_quad& block);
void rasterize_untextured_dual_additive_block(unsigned int* color, unsigned int* light, int pitch,
                                              unsigned int unlit, unsigned int lit, const vertex_quad& block);
void rasterize_untextured_dual_subtractive_block(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int unlit, unsigned int lit,
                                                 const vertex_quad& block);
// Untextured dual0 variants: the lit colour over black, mixed by the light buffer.
void rasterize_untextured_dual0_opaque_block(unsigned int* color, unsigned int* light, int pitch,
                                             unsigned int lit, const vertex_quad& block);
void rasterize_untextured_dual0_transparent_block(unsigned int* color, unsigned int* light, int pitch,
                                                  unsigned int lit, const vertex_quad& block);
void rasterize_untextured_dual0_translucent_block(unsigned int* color, unsigned int* light, int pitch,
                                                  unsigned int lit, const vertex_quad& block);
void rasterize_untextured_dual0_additive_block(unsigned int* color, unsigned int* light, int pitch,
                                               unsigned int lit, const vertex_quad& block);
void rasterize_untextured_dual0_subtractive_block(unsigned int* color, unsigned int* light, int pitch,
                                                  unsigned int lit, const vertex_quad& block);

} // namespace corvane::brightloom
