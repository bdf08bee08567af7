#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/render_style.h"

// Convex polygons: n vertices (16.16 positions in the buffers, whose pixel (0, 0) the
// pointers address, rows `pitch` apart, and 16.16 texel positions in the texture from its
// texel (0, 0), rows `source_pitch` apart) joined in a closed outline of either winding.
// From the first vertex with the smallest y, two chains of edges run down the outline;
// each row from the top vertex's row to the row before the lowest vertex's covers the
// columns whose right boundary lies above the smaller chain x and at or below the larger.
// Edge steps are floored and span steps truncated; samples sit at pixel middles. A sample
// that rounding carries outside the texels the vertices span takes the nearest of them;
// no column left of, or row above, the buffer is written. The callers keep the outline
// inside the buffers.

namespace corvane::brightloom {

class bitmap_data;

// Draws the outline from the bitmap (its pixels with the style's transforms and alpha), or
// for a null bitmap fills it with the style's colours.
void rasterize_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                       const render_style& style, const basic_vertex<int>* vertices, int n);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                const basic_vertex<int>* vertices, int n);
void rasterize_untextured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                  render_modes::type mode, unsigned int color0, unsigned int color1,
                                  const basic_vertex<int>* vertices, int n);

// Textured plain variants (into the colour buffer) and light variants (into the light buffer).
void rasterize_textured_normal_opaque_polygon(unsigned int* destination, int pitch,
                                              const unsigned int* source, int source_pitch,
                                              const basic_vertex<int>* vertices, int n);
void rasterize_textured_normal_transparent_polygon(unsigned int* destination, int pitch,
                                                   const unsigned int* source, int source_pitch,
                                                   const basic_vertex<int>* vertices, int n);
void rasterize_textured_normal_translucent_polygon(unsigned int* destination, int pitch,
                                                   const unsigned int* source, int source_pitch,
                                                   const basic_vertex<int>* vertices, int n);
void rasterize_textured_additive_polygon(unsigned int* destination, int pitch, const unsigned int* source,
                                         int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_subtractive_polygon(unsigned int* destination, int pitch, const unsigned int* source,
                                            int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_light_polygon(unsigned int* destination, int pitch, const unsigned int* source,
                                      int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_weak_light_polygon(unsigned int* destination, int pitch, const unsigned int* source,
                                           int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_shadow_polygon(unsigned int* destination, int pitch, const unsigned int* source,
                                       int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_set_light_opaque_polygon(unsigned int* destination, int pitch,
                                                 const unsigned int* source, int source_pitch,
                                                 const basic_vertex<int>* vertices, int n);
void rasterize_textured_set_light_transparent_polygon(unsigned int* destination, int pitch,
                                                      const unsigned int* source, int source_pitch,
                                                      const basic_vertex<int>* vertices, int n);
void rasterize_textured_set_light_translucent_polygon(unsigned int* destination, int pitch,
                                                      const unsigned int* source, int source_pitch,
                                                      const basic_vertex<int>* vertices, int n);
// Textured dual variants: the unlit and the lit texture mixed by the light buffer.
void rasterize_textured_dual_opaque_polygon(unsigned int* color, unsigned int* light, int pitch,
                                            const unsigned int* unlit, const unsigned int* lit,
                                            int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual_transparent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                 const unsigned int* unlit, const unsigned int* lit,
                                                 int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual_translucent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                 const unsigned int* unlit, const unsigned int* lit,
                                                 int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual_additive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                              const unsigned int* unlit, const unsigned int* lit,
                                              int source_pitch, const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual_subtractive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                 const unsigned int* unlit, const unsigned int* lit,
                                                 int source_pitch, const basic_vertex<int>* vertices, int n);
// Textured dual0 variants: the lit texture over black, mixed by the light buffer.
void rasterize_textured_dual0_opaque_polygon(unsigned int* color, unsigned int* light, int pitch,
                                             const unsigned int* lit, int source_pitch,
                                             const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual0_transparent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                  const unsigned int* lit, int source_pitch,
                                                  const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual0_translucent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                  const unsigned int* lit, int source_pitch,
                                                  const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual0_additive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                               const unsigned int* lit, int source_pitch,
                                               const basic_vertex<int>* vertices, int n);
void rasterize_textured_dual0_subtractive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                  const unsigned int* lit, int source_pitch,
                                                  const basic_vertex<int>* vertices, int n);
// Untextured plain and light variants.
void rasterize_untextured_normal_opaque_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                const basic_vertex<int>* vertices, int n);
void rasterize_untextured_normal_transparent_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                     const basic_vertex<int>* vertices, int n);
void rasterize_untextured_normal_translucent_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                     const basic_vertex<int>* vertices, int n);
void rasterize_untextured_additive_polygon(unsigned int* destination, int pitch, unsigned int color,
                                           const basic_vertex<int>* vertices, int n);
void rasterize_untextured_subtractive_polygon(unsigned int* destination, int pitch, unsigned int color,
                                              const basic_vertex<int>* vertices, int n);
void rasterize_untextured_light_polygon(unsigned int* destination, int pitch, unsigned int color,
                                        const basic_vertex<int>* vertices, int n);
void rasterize_untextured_weak_light_polygon(unsigned int* destination, int pitch, unsigned int color,
                                             const basic_vertex<int>* vertices, int n);
void rasterize_untextured_shadow_polygon(unsigned int* destination, int pitch, unsigned int color,
                                         const basic_vertex<int>* vertices, int n);
void rasterize_untextured_set_light_opaque_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                   const basic_vertex<int>* vertices, int n);
void rasterize_untextured_set_light_transparent_polygon(unsigned int* destination, int pitch,
                                                        unsigned int color, const basic_vertex<int>* vertices,
                                                        int n);
void rasterize_untextured_set_light_translucent_polygon(unsigned int* destination, int pitch,
                                                        unsigned int color, const basic_vertex<int>* vertices,
                                                        int n);
// Untextured dual variants: the unlit and the lit colour mixed by the light buffer.
void rasterize_untextured_dual_opaque_polygon(unsigned int* color, unsigned int* light, int pitch,
                                              unsigned int unlit, unsigned int lit,
                                              const basic_vertex<int>* vertices, int n);
void rasterize_untextured_dual_transparent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                   unsigned int unlit, unsigned int lit,
                                                   const basic_vertex<int>* vertices, int n);
void rasterize_untextured_dual_translucent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                   unsigned int unlit, unsigned int lit,
                                                   const basic_vertex<int>* vertices, int n);
void rasterize_untextured_dual_additive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                unsigned int unlit, unsigned int lit,
                                                const basic_vertex<int>* vertices, int n);
void rasterize_untextured_dual_subtractive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                   unsigned int unlit, unsigned int lit,
                                                   const basic_vertex<int>* vertices, int n);
// Untextured dual0 variants: the lit colour over black, mixed by the light buffer.
void rasterize_untextured_dual0_opaque_polygon(unsigned int* color, unsigned int* light, int pitch,
                                               unsigned int lit, const basic_vertex<int>* vertices, int n);
void rasterize_untextured_dual0_transparent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                    unsigned int lit, const basic_vertex<int>* vertices,
                                                    int n);
void rasterize_untextured_dual0_translucent_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                    unsigned int lit, const basic_vertex<int>* vertices,
                                                    int n);
void rasterize_untextured_dual0_additive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                 unsigned int lit, const basic_vertex<int>* vertices, int n);
void rasterize_untextured_dual0_subtractive_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                    unsigned int lit, const basic_vertex<int>* vertices,
                                                    int n);

} // namespace corvane::brightloom
