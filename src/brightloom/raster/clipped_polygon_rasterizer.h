#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/render_style.h"
#include "util/box.h"

// Convex polygons cut to a clip box: the outline of the polygon shape (polygon_rasterizer.h)
// drawn only on the pixels (c, r) with clip.min.x <= c < clip.max.x and clip.min.y <= r <
// clip.max.y. The walk starts in the box's top row and stops at its bottom; edges and spans
// that begin outside it are carried in by multiplication, so each pixel inside takes the
// value the whole polygon gives it, and no pixel of either buffer outside the box is read
// or written. The vertices may lie anywhere; the callers keep the box inside the buffers.

namespace corvane::brightloom {

class bitmap_data;

// Draws the outline inside the box from the bitmap (its pixels with the style's transforms
// and alpha), or for a null bitmap fills it with the style's colours.
void rasterize_clipped_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                               const render_style& style, const basic_vertex<int>* vertices, int n,
                               const box<int, 2>& clip);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                        const bitmap_data& bitmap, render_modes::type mode,
                                        unsigned char alpha, const unsigned int* texture0,
                                        const unsigned int* texture1, int source_pitch,
                                        const basic_vertex<int>* vertices, int n, const box<int, 2>& clip);
void rasterize_untextured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                          render_modes::type mode, unsigned int color0, unsigned int color1,
                                          const basic_vertex<int>* vertices, int n, const box<int, 2>& clip);

// Textured plain variants (into the colour buffer) and light variants (into the light buffer).
void rasterize_textured_normal_opaque_clipped_polygon(unsigned int* destination, int pitch,
                                                      const unsigned int* source, int source_pitch,
                                                      const basic_vertex<int>* vertices, int n,
                                                      const box<int, 2>& clip);
void rasterize_textured_normal_transparent_clipped_polygon(unsigned int* destination, int pitch,
                                                           const unsigned int* source, int source_pitch,
                                                           const basic_vertex<int>* vertices, int n,
                                                           const box<int, 2>& clip);
void rasterize_textured_normal_translucent_clipped_polygon(unsigned int* destination, int pitch,
                                                           const unsigned int* source, int source_pitch,
                                                           const basic_vertex<int>* vertices, int n,
                                                           const box<int, 2>& clip);
void rasterize_textured_additive_clipped_polygon(unsigned int* destination, int pitch,
                                                 const unsigned int* source, int source_pitch,
                                                 const basic_vertex<int>* vertices, int n,
                                                 const box<int, 2>& clip);
void rasterize_textured_subtractive_clipped_polygon(unsigned int* destination, int pitch,
                                                    const unsigned int* source, int source_pitch,
                                                    const basic_vertex<int>* vertices, int n,
                                                    const box<int, 2>& clip);
void rasterize_textured_light_clipped_polygon(unsigned int* destination, int pitch,
                                              const unsigned int* source, int source_pitch,
                                              const basic_vertex<int>* vertices, int n,
                                              const box<int, 2>& clip);
void rasterize_textured_weak_light_clipped_polygon(unsigned int* destination, int pitch,
                                                   const unsigned int* source, int source_pitch,
                                                   const basic_vertex<int>* vertices, int n,
                                                   const box<int, 2>& clip);
void rasterize_textured_shadow_clipped_polygon(unsigned int* destination, int pitch,
                                               const unsigned int* source, int source_pitch,
                                               const basic_vertex<int>* vertices, int n,
                                               const box<int, 2>& clip);
void rasterize_textured_set_light_opaque_clipped_polygon(unsigned int* destination, int pitch,
                                                         const unsigned int* source, int source_pitch,
                                                         const basic_vertex<int>* vertices, int n,
                                                         const box<int, 2>& clip);
void rasterize_textured_set_light_transparent_clipped_polygon(unsigned int* destination, int pitch,
                                                              const unsigned int* source, int source_pitch,
                                                              const basic_vertex<int>* vertices, int n,
                                                              const box<int, 2>& clip);
void rasterize_textured_set_light_translucent_clipped_polygon(unsigned int* destination, int pitch,
                                                              const unsigned int* source, int source_pitch,
                                                              const basic_vertex<int>* vertices, int n,
                                                              const box<int, 2>& clip);
// Textured dual variants: the unlit and the lit texture mixed by the light buffer.
void rasterize_textured_dual_opaque_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                    const unsigned int* unlit, const unsigned int* lit,
                                                    int source_pitch, const basic_vertex<int>* vertices,
                                                    int n, const box<int, 2>& clip);
void rasterize_textured_dual_transparent_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                         const unsigned int* unlit, const unsigned int* lit,
                                                         int source_pitch, const basic_vertex<int>* vertices,
                                                         int n, const box<int, 2>& clip);
void rasterize_textured_dual_translucent_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                         const unsigned int* unlit, const unsigned int* lit,
                                                         int source_pitch, const basic_vertex<int>* vertices,
                                                         int n, const box<int, 2>& clip);
void rasterize_textured_dual_additive_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                      const unsigned int* unlit, const unsigned int* lit,
                                                      int source_pitch, const basic_vertex<int>* vertices,
                                                      int n, const box<int, 2>& clip);
void rasterize_textured_dual_subtractive_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                         const unsigned int* unlit, const unsigned int* lit,
                                                         int source_pitch, const basic_vertex<int>* vertices,
                                                         int n, const box<int, 2>& clip);
// Textured dual0 variants: the lit texture over black, mixed by the light buffer.
void rasterize_textured_dual0_opaque_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                     const unsigned int* lit, int source_pitch,
                                                     const basic_vertex<int>* vertices, int n,
                                                     const box<int, 2>& clip);
void rasterize_textured_dual0_transparent_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                          const unsigned int* lit, int source_pitch,
                                                          const basic_vertex<int>* vertices, int n,
                                                          const box<int, 2>& clip);
void rasterize_textured_dual0_translucent_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                          const unsigned int* lit, int source_pitch,
                                                          const basic_vertex<int>* vertices, int n,
                                                          const box<int, 2>& clip);
void rasterize_textured_dual0_additive_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                       const unsigned int* lit, int source_pitch,
                                                       const basic_vertex<int>* vertices, int n,
                                                       const box<int, 2>& clip);
void rasterize_textured_dual0_subtractive_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                          const unsigned int* lit, int source_pitch,
                                                          const basic_vertex<int>* vertices, int n,
                                                          const box<int, 2>& clip);
// Untextured plain and light variants.
void rasterize_untextured_normal_opaque_clipped_polygon(unsigned int* destination, int pitch,
                                                        unsigned int color, const basic_vertex<int>* vertices,
                                                        int n, const box<int, 2>& clip);
void rasterize_untextured_normal_transparent_clipped_polygon(unsigned int* destination, int pitch,
                                                             unsigned int color,
                                                             const basic_vertex<int>* vertices, int n,
                                                             const box<int, 2>& clip);
void rasterize_untextured_normal_translucent_clipped_polygon(unsigned int* destination, int pitch,
                                                             unsigned int color,
                                                             const basic_vertex<int>* vertices, int n,
                                                             const box<int, 2>& clip);
void rasterize_untextured_additive_clipped_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                   const basic_vertex<int>* vertices, int n,
                                                   const box<int, 2>& clip);
void rasterize_untextured_subtractive_clipped_polygon(unsigned int* destination, int pitch,
                                                      unsigned int color, const basic_vertex<int>* vertices,
                                                      int n, const box<int, 2>& clip);
void rasterize_untextured_light_clipped_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                const basic_vertex<int>* vertices, int n,
                                                const box<int, 2>& clip);
void rasterize_untextured_weak_light_clipped_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                     const basic_vertex<int>* vertices, int n,
                                                     const box<int, 2>& clip);
void rasterize_untextured_shadow_clipped_polygon(unsigned int* destination, int pitch, unsigned int color,
                                                 const basic_vertex<int>* vertices, int n,
                                                 const box<int, 2>& clip);
void rasterize_untextured_set_light_opaque_clipped_polygon(unsigned int* destination, int pitch,
                                                           unsigned int color,
                                                           const basic_vertex<int>* vertices, int n,
                                                           const box<int, 2>& clip);
void rasterize_untextured_set_light_transparent_clipped_polygon(unsigned int* destination, int pitch,
                                                                unsigned int color,
                                                                const basic_vertex<int>* vertices, int n,
                                                                const box<int, 2>& clip);
void rasterize_untextured_set_light_translucent_clipped_polygon(unsigned int* destination, int pitch,
                                                                unsigned int color,
                                                                const basic_vertex<int>* vertices, int n,
                                                                const box<int, 2>& clip);
// Untextured dual variants: the unlit and the lit colour mixed by the light buffer.
void rasterize_untextured_dual_opaque_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                      unsigned int unlit, unsigned int lit,
                                                      const basic_vertex<int>* vertices, int n,
                                                      const box<int, 2>& clip);
void rasterize_untextured_dual_transparent_clipped_polygon(unsigned int* color, unsigned int* light,
                                                           int pitch, unsigned int unlit, unsigned int lit,
                                                           const basic_vertex<int>* vertices, int n,
                                                           const box<int, 2>& clip);
void rasterize_untextured_dual_translucent_clipped_polygon(unsigned int* color, unsigned int* light,
                                                           int pitch, unsigned int unlit, unsigned int lit,
                                                           const basic_vertex<int>* vertices, int n,
                                                           const box<int, 2>& clip);
void rasterize_untextured_dual_additive_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                        unsigned int unlit, unsigned int lit,
                                                        const basic_vertex<int>* vertices, int n,
                                                        const box<int, 2>& clip);
void rasterize_untextured_dual_subtractive_clipped_polygon(unsigned int* color, unsigned int* light,
                                                           int pitch, unsigned int unlit, unsigned int lit,
                                                           const basic_vertex<int>* vertices, int n,
                                                           const box<int, 2>& clip);
// Untextured dual0 variants: the lit colour over black, mixed by the light buffer.
void rasterize_untextured_dual0_opaque_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                       unsigned int lit, const basic_vertex<int>* vertices,
                                                       int n, const box<int, 2>& clip);
void rasterize_untextured_dual0_transparent_clipped_polygon(unsigned int* color, unsigned int* light,
                                                            int pitch, unsigned int lit,
                                                            const basic_vertex<int>* vertices, int n,
                                                            const box<int, 2>& clip);
void rasterize_untextured_dual0_translucent_clipped_polygon(unsigned int* color, unsigned int* light,
                                                            int pitch, unsigned int lit,
                                                            const basic_vertex<int>* vertices, int n,
                                                            const box<int, 2>& clip);
void rasterize_untextured_dual0_additive_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                                         unsigned int lit, const basic_vertex<int>* vertices,
                                                         int n, const box<int, 2>& clip);
void rasterize_untextured_dual0_subtractive_clipped_polygon(unsigned int* color, unsigned int* light,
                                                            int pitch, unsigned int lit,
                                                            const basic_vertex<int>* vertices, int n,
                                                            const box<int, 2>& clip);

} // namespace corvane::brightloom
