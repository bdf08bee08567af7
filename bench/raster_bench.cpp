// The software rasterizer's shapes in the variants the game draws most, against pixman
// (pixman_image_composite32 on a8r8g8b8) and SDL2 (surface blits and fills) on the same
// buffers, with memcpy of a frame as the floor for opaque copies, and a whole 1920 x 1080
// frame drawn as the game draws it in software. Printed after the runs: the ratios.
// Goals: the textured normal_translucent rect at least pixman's OVER speed, opaque copies
// within 1.5x memcpy, the full frame under 4 ms on one core.

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/block_rasterizer.h"
#include "brightloom/raster/clipped_polygon_rasterizer.h"
#include "brightloom/raster/polygon_rasterizer.h"
#include "brightloom/raster/rect_rasterizer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace corvane;
using namespace corvane::brightloom;

// The frame matches a 1920 x 1080 window; every frame buffer, pixman image and SDL surface over
// the frame is sized from these two numbers.
constexpr int frame_width = 1920, frame_height = 1080;
// Every shape but the frame covers side x side destination pixels.
constexpr int side = 512;

// 0xTTRRGGBB with T the transparency and premultiplied colour; `kind` says which
// transparencies occur.
enum class pixels { opaque, holes, translucent };

// How often each transparency occurs: holes makes one pixel in four fully transparent and the rest
// opaque; translucent makes one in three opaque and gives the rest a random transparency from 0 to
// 255, so fully transparent pixels occur there too.
unsigned int random_pixel(std::mt19937& rng, pixels kind) {
    unsigned int t = 0;
    if (kind == pixels::holes)
        t = rng() % 4 == 0 ? 255 : 0;
    else if (kind == pixels::translucent)
        t = rng() % 3 == 0 ? 0 : rng() % 256;
    // A fully transparent pixel keeps no colour, as premultiplication requires.
    if (t == 255)
        return 0xFF000000u;
    // Each channel is drawn below 256 - t, so it never exceeds the opacity 255 - t; with t = 200,
    // for example, each channel falls in 0..55.
    unsigned int c = 0;
    for (int k = 0; k < 3; ++k)
        c = c << 8 | (rng() % (256 - t));
    return t << 24 | c;
}

// A bitmap of random pixels of the kind, made once per size, kind and seed.
bitmap_data& make_bitmap(int width, int height, pixels kind, unsigned seed) {
    // Keyed by size, kind and seed, so callers asking for the same key share one bitmap; the
    // translucent 512 x 512 seed 3 source is the same for the rasterizer, pixman and SDL runs. The
    // unique_ptr keeps each bitmap at a fixed address, so returned references stay valid until
    // exit.
    static std::map<std::tuple<int, int, pixels, unsigned>, std::unique_ptr<bitmap_data>> bitmaps;
    std::unique_ptr<bitmap_data>& made = bitmaps[{width, height, kind, seed}];
    if (!made) {
        std::mt19937 rng(seed);
        made = std::make_unique<bitmap_data>(vector<int, 2>(width, height));
        made->alloc_pixels();
        for (unsigned int& p : made->pixels.elements())
            p = random_pixel(rng, kind);
        // Called only after every pixel is written, so it sees the final contents.
        made->set_flags();
    }
    return *made;
}

// A radial light: bright in the middle, unlit at the rim.
bitmap_data& light_bitmap() {
    // Built once, on first use; it takes the cached 64 x 64 opaque bitmap of seed 1 and overwrites
    // its pixels, so no other caller should ask for that key.
    static bitmap_data* b = [] {
        bitmap_data& l = make_bitmap(64, 64, pixels::opaque, 1);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // r is the distance from the centre in units of the radius: pixel (31, 31) gives r
                // of about 0.02 and c = 249, while the corner (0, 0) gives r of about 1.39 and c =
                // 0. The transparency byte stays 0.
                const double r = std::hypot(x - 31.5, y - 31.5) / 32;
                const unsigned int c = r >= 1 ? 0 : unsigned(255 * (1 - r));
                l.pixels(x, y) = c << 16 | c << 8 | c;
            }
        // The pixels changed after make_bitmap's set_flags, so what the bitmap keeps about them is
        // reset.
        l.reset_cached();
        return &l;
    }();
    return *b;
}

// The colour and light buffers of the window, with a picture and a light map in them.
struct frame {
    // light is sized from color.size(), which works because color is declared first and so is
    // built first. Each buffer holds 2,073,600 pixels.
    frame() : color(std::size_t(frame_width * frame_height)), light(color.size()) {
        std::mt19937 rng(7);
        for (unsigned int& p : color)
            p = random_pixel(rng, pixels::opaque);
        for (unsigned int& l : light)
            l = rng() % 4 == 0 ? 0 : rng() % 4 == 0 ? 0x00FFFFFF : (rng() & 0x00FFFFFF);
    }
    // Counted in pixels, not bytes, because the buffers are addressed as unsigned int, as in y *
    // pitch + x.
    int pitch = frame_width;
    std::vector<unsigned int> color, light;
};

// One frame is shared by every benchmark and is never reset, so each run draws over what the runs
// before it left.
frame& the_frame() {
    static frame f;
    return f;
}

// The drawing styles measured, each naming the variant the dispatcher picks for it.
struct measured_style {
    const char* name;
    render_modes::type mode;
    pixels kind;
};
// normal appears three times with opaque, holed and translucent sources, because the pixel kind of
// the source picks a different variant of the same mode.
const measured_style styles[] = {
    {"normal_translucent", render_modes::normal, pixels::translucent},
    {"normal_transparent", render_modes::normal, pixels::holes},
    {"normal_opaque", render_modes::normal, pixels::opaque},
    {"additive", render_modes::additive, pixels::opaque},
    {"light", render_modes::light, pixels::opaque},
    {"weak_light", render_modes::weak_light, pixels::opaque},
    {"shadow", render_modes::shadow, pixels::opaque},
    {"set_light_translucent", render_modes::set_light, pixels::translucent},
};

// Positions and texture coordinates are 16.16 fixed point: corner(300, 200, 0, 0) gives x =
// 19,660,800 and y = 13,107,200.
basic_vertex<int> corner(int x, int y, int u, int v) {
    return basic_vertex<int>{x * 65536, y * 65536, u * 65536, v * 65536};
}

// A side x side destination square at (x, y) over a source of `texels` texels a side,
// mirrored left to right when asked, in row order (the block) or around the outline.
vertex_quad block_corners(int x, int y, int texels, bool mirrored) {
    // Mirroring swaps u0 and u1, so the left edge samples texel column `texels` and the right edge
    // samples column 0. The corners come in row order: top-left, top-right, bottom-left,
    // bottom-right.
    const int u0 = mirrored ? texels : 0, u1 = mirrored ? 0 : texels;
    return vertex_quad{corner(x, y, u0, 0), corner(x + side, y, u1, 0), corner(x, y + side, u0, texels),
                       corner(x + side, y + side, u1, texels)};
}
vertex_quad outline_of(const vertex_quad& block) {
    // Swapping the last two corners gives the order top-left, top-right, bottom-right, bottom-left
    // around the outline, which the polygon rasterizers take.
    return vertex_quad{block[0], block[1], block[3], block[2]};
}

// The square turned by 30 degrees about its middle.
vertex_quad turned(const vertex_quad& outline) {
    // The middle is taken from corners 0 and 2, which are opposite in outline order. Only x and y
    // turn, in fixed-point units, so u and v still map the whole texture onto the turned square.
    const double c = std::cos(0.5236), s = std::sin(0.5236);
    const double mx = (outline[0].x + outline[2].x) / 2.0, my = (outline[0].y + outline[2].y) / 2.0;
    vertex_quad t = outline;
    for (basic_vertex<int>& v : t) {
        const double dx = v.x - mx, dy = v.y - my;
        v.x = int(std::lround(mx + c * dx - s * dy));
        v.y = int(std::lround(my + s * dx + c * dy));
    }
    return t;
}

enum class shape { rect, block, polygon, turned_polygon, half_clipped_polygon };

// kIsRate divides the counter by the run's time; pixels per iteration times iterations over 1e6
// then gives Mpix/s. A full square adds 262,144 pixels per iteration.
void set_pixels(benchmark::State& state, double per_iteration) {
    state.counters["Mpix/s"] =
        benchmark::Counter(per_iteration * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void draw_shape(benchmark::State& state, shape s, const measured_style& m, int scale, bool mirrored) {
    frame& f = the_frame();
    // The source is side / scale texels a side, stretched over side pixels: scale 2 gives 256
    // texels, while scale 3 truncates to 170, so the stretch there is a little over 3.
    const int texels = side / scale;
    bitmap_data& source = make_bitmap(texels, texels, m.kind, 3);
    render_style style;
    style.mode = m.mode;
    // The square spans 300..812 by 200..712, well inside the frame, so only the clipped shape is
    // cut.
    const int x = 300, y = 200;
    const vertex_quad block = block_corners(x, y, texels, mirrored);
    const vertex_quad outline = s == shape::turned_polygon ? turned(outline_of(block)) : outline_of(block);
    // The clip keeps the left half of the square, 256 x 512 pixels, which is why the count at the
    // end halves for this shape.
    const box<int, 2> half = make_box(x, y, x + side / 2, y + side);
    for (auto _ : state) {
        switch (s) {
        case shape::rect:
            // The rect takes its pointers already moved to (x, y) and a box relative to that
            // point, unlike the other shapes, which take the frame origin and absolute corners. It
            // is registered only at scale 1, where the source is side texels a side.
            rasterize_rect(f.color.data() + y * f.pitch + x, f.light.data() + y * f.pitch + x, f.pitch,
                           &source, style, make_box(0, 0, side, side));
            break;
        case shape::block:
            rasterize_block(f.color.data(), f.light.data(), f.pitch, &source, style, block);
            break;
        case shape::polygon:
        case shape::turned_polygon:
            rasterize_polygon(f.color.data(), f.light.data(), f.pitch, &source, style, outline.data(), 4);
            break;
        case shape::half_clipped_polygon:
            rasterize_clipped_polygon(f.color.data(), f.light.data(), f.pitch, &source, style, outline.data(),
                                      4, half);
            break;
        }
        // Marks the written memory as observed, so the compiler cannot drop the drawing as dead
        // stores.
        benchmark::ClobberMemory();
    }
    // The clipped polygon covers only the left half, so it counts side * side / 2 pixels.
    set_pixels(state, s == shape::half_clipped_polygon ? side * side / 2 : side * side);
}

// pixman on a8r8g8b8 images over the same frame memory: the source composited at the same
// size, or through a nearest-neighbour scale (mirrored with a negative one).
void pixman_composite(benchmark::State& state, pixman_op_t op, int scale, bool mirrored) {
    frame& f = the_frame();
    const int texels = side / scale;
    bitmap_data& source = make_bitmap(texels, texels, pixels::translucent, 3);
    // pixman reads and writes the same frame memory as the rasterizer; the stride is given in
    // bytes, 4 per pixel.
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, frame_width, frame_height, f.color.data(), frame_width * 4);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, texels, texels, source.pixels.data(), texels * 4);
    // pixman's transform maps destination to source, so it scales by 1 / scale: at scale 2, 512
    // destination pixels read 256 texels. Mirroring negates the x scale and shifts by `texels`,
    // which brings the negated coordinates back inside the source.
    if (scale != 1 || mirrored) {
        pixman_transform_t t;
        const double k = 1.0 / scale;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(mirrored ? -k : k), pixman_double_to_fixed(k));
        if (mirrored)
            pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(texels), 0);
        pixman_image_set_transform(src, &t);
        // Nearest sampling keeps pixman on the point-sampled path, so no filtering cost enters the
        // comparison.
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    for (auto _ : state) {
        // Source origin (0, 0) and destination (300, 200), the same square draw_shape covers.
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 300, 200, side, side);
        benchmark::ClobberMemory();
    }
    // Both images only wrap memory owned by the frame and the bitmap cache, so releasing them
    // frees no pixels.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    set_pixels(state, side * side);
}

struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

// The surface wraps caller memory as ARGB8888 with a stride of 4 bytes per pixel; freeing it
// leaves that memory alone.
surface_ptr surface_over(unsigned int* pixels, int width, int height) {
    return surface_ptr(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888));
}

// SDL's blits with blending onto the frame's memory: unscaled, or scaled from a smaller
// source by SDL_BlitScaled.
void sdl_blit(benchmark::State& state, SDL_BlendMode mode, int scale) {
    frame& f = the_frame();
    const int texels = side / scale;
    bitmap_data& source = make_bitmap(texels, texels, pixels::translucent, 3);
    const surface_ptr dst = surface_over(f.color.data(), frame_width, frame_height);
    const surface_ptr src = surface_over(source.pixels.data(), texels, texels);
    SDL_SetSurfaceBlendMode(src.get(), mode);
    SDL_Rect to{300, 200, side, side};
    for (auto _ : state) {
        // SDL writes the clipped rectangle back through this pointer, so each blit starts from a
        // fresh copy of `to`.
        SDL_Rect r = to;
        if (scale == 1)
            SDL_BlitSurface(src.get(), nullptr, dst.get(), &r);
        else
            SDL_BlitScaled(src.get(), nullptr, dst.get(), &r);
        benchmark::ClobberMemory();
    }
    set_pixels(state, side * side);
}

void sdl_fill(benchmark::State& state) {
    frame& f = the_frame();
    const surface_ptr dst = surface_over(f.color.data(), frame_width, frame_height);
    const SDL_Rect to{300, 200, side, side};
    for (auto _ : state) {
        SDL_FillRect(dst.get(), &to, 0x00123456);
        benchmark::ClobberMemory();
    }
    set_pixels(state, side * side);
}

void fill_rect(benchmark::State& state) {
    frame& f = the_frame();
    for (auto _ : state) {
        // A null bitmap and the default style measure the untextured fill, which is compared with
        // SDL_FillRect.
        rasterize_rect(f.color.data() + 200 * f.pitch + 300, f.light.data(), f.pitch, nullptr, render_style(),
                       make_box(0, 0, side, side));
        benchmark::ClobberMemory();
    }
    set_pixels(state, side * side);
}

// Opaque copies of a whole frame, and memcpy of the same bytes.
void copy_frame(benchmark::State& state) {
    frame& f = the_frame();
    // A separate opaque full-frame source (seed 5), so the copy and memcpy move the same 8,294,400
    // bytes.
    bitmap_data& source = make_bitmap(frame_width, frame_height, pixels::opaque, 5);
    for (auto _ : state) {
        rasterize_rect(f.color.data(), f.light.data(), f.pitch, &source, render_style(),
                       make_box(0, 0, frame_width, frame_height));
        benchmark::ClobberMemory();
    }
    set_pixels(state, frame_width * frame_height);
}

void memcpy_frame(benchmark::State& state) {
    frame& f = the_frame();
    bitmap_data& source = make_bitmap(frame_width, frame_height, pixels::opaque, 5);
    for (auto _ : state) {
        // The size is color.size() * 4 bytes, the whole frame, which is the floor the opaque copy
        // is measured against.
        std::memcpy(f.color.data(), source.pixels.data(), f.color.size() * 4);
        benchmark::ClobberMemory();
    }
    set_pixels(state, frame_width * frame_height);
}

// A frame as the game draws it through the software driver, every bitmap as a quad: the
// light map cleared and 20 lights drawn into it, three layers of 16 x 16 tiles at scale 2
// (an opaque one and two with holes), then 50 lit 32 x 32 sprites at scale 2 drawn with an
// unlit and a lit transform over translucent pixels. The parts can be drawn alone.
enum frame_part {
    // Bit flags: whole_frame is 1 | 2 | 4 | 8 | 16 = 31, and full_frame tests each bit on its own.
    clearing = 1,
    lights = 2,
    opaque_tiles = 4,
    holed_tiles = 8,
    sprites = 16,
    whole_frame = 31
};

void full_frame(benchmark::State& state, int parts) {
    frame& f = the_frame();
    bitmap_data& opaque_tile_set = make_bitmap(256, 256, pixels::opaque, 11);
    bitmap_data& holed_tile_set = make_bitmap(256, 256, pixels::holes, 12);
    bitmap_data& sprite = make_bitmap(32, 32, pixels::translucent, 13);
    bitmap_data& lamp = light_bitmap();
    render_style tile_style, sprite_style, light_style;
    sprite_style.set_color_transform(0, color_transform(0x404050, 0, 0));
    light_style.mode = render_modes::light;
    std::mt19937 rng(17);
    // Each draw holds pointers to this function's bitmaps and styles, which outlive the timing
    // loop.
    struct placed {
        vertex_quad outline;
        bitmap_data* bitmap;
        const render_style* style;
    };
    // Corners are built in outline order (top-left, top-right, bottom-right, bottom-left) with
    // their texture corners.
    const auto quad = [](int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
        return vertex_quad{corner(x0, y0, u0, v0), corner(x1, y0, u1, v0), corner(x1, y1, u1, v1),
                           corner(x0, y1, u0, v1)};
    };
    std::vector<placed> draws;
    // The random positions are drawn even when a part is left out, so every part lands in the same
    // places whether drawn alone or in the whole frame. Each light is a 64-texel lamp stretched
    // over 256 pixels.
    for (int k = 0; k < 20; ++k) {
        const int x = int(rng() % (frame_width - 256)), y = int(rng() % (frame_height - 256));
        if (parts & lights)
            draws.push_back({quad(x, y, x + 256, y + 256, 0, 0, 64, 64), &lamp, &light_style});
    }
    // Each 32-pixel cell shows 16 texels: 60 x 34 cells per layer, 2,040 draws, 6,120 over the
    // three layers. The last row starts at 1056, so `rows` is 12 and that tile is 24 pixels high.
    // u and v pick one of the 16 x 16 tiles of the 256-texel set.
    for (int layer = 0; layer < 3; ++layer)
        for (int ty = 0; ty * 32 < frame_height; ++ty)
            for (int tx = 0; tx * 32 < frame_width; ++tx) {
                // The render context clips the last row's boxes to the window.
                const int rows = std::min(16, (frame_height - ty * 32) / 2);
                const int u = int(rng() % 16) * 16, v = int(rng() % 16) * 16;
                if (parts & (layer == 0 ? opaque_tiles : holed_tiles))
                    draws.push_back(
                        {quad(tx * 32, ty * 32, tx * 32 + 32, ty * 32 + rows * 2, u, v, u + 16, v + rows),
                         layer == 0 ? &opaque_tile_set : &holed_tile_set, &tile_style});
            }
    // Each sprite is a 32 x 32 bitmap drawn at 64 x 64, kept inside the frame by the 64-pixel
    // margin.
    for (int k = 0; k < 50; ++k) {
        const int x = int(rng() % (frame_width - 64)), y = int(rng() % (frame_height - 64));
        if (parts & sprites)
            draws.push_back({quad(x, y, x + 64, y + 64, 0, 0, 32, 32), &sprite, &sprite_style});
    }
    for (auto _ : state) {
        // Clearing comes first, then the draws in the order they were pushed: lights, then the
        // tiles layer by layer, then the sprites.
        if (parts & clearing)
            std::fill(f.light.begin(), f.light.end(), 0u);
        for (const placed& p : draws)
            rasterize_polygon(f.color.data(), f.light.data(), f.pitch, p.bitmap, *p.style, p.outline.data(),
                              4);
        benchmark::ClobberMemory();
    }
}

// The fixed cost of one textured quad (2 x 2 pixels): the entry, the dispatch and the walk.
void draw_overhead(benchmark::State& state) {
    // A 2 x 2 destination from a single texel, so the time is almost all per-call cost.
    frame& f = the_frame();
    bitmap_data& tiles = make_bitmap(256, 256, pixels::opaque, 11);
    render_style style;
    const vertex_quad q{corner(10, 10, 0, 0), corner(12, 10, 1, 0), corner(12, 12, 1, 1),
                        corner(10, 12, 0, 1)};
    for (auto _ : state) {
        rasterize_polygon(f.color.data(), f.light.data(), f.pitch, &tiles, style, q.data(), 4);
        benchmark::ClobberMemory();
    }
}

// Registers 9 runs per style, 72 in all, plus the pixman, SDL and frame runs; print_ratios looks
// results up by these exact names.
void register_all() {
    for (const measured_style& m : styles) {
        const std::string v = m.name;
        benchmark::RegisterBenchmark(("rect/" + v).c_str(), draw_shape, shape::rect, m, 1, false);
        for (int scale = 1; scale <= 4; ++scale)
            benchmark::RegisterBenchmark(("block_x" + std::to_string(scale) + "/" + v).c_str(), draw_shape,
                                         shape::block, m, scale, false);
        benchmark::RegisterBenchmark(("block_x2_mirrored/" + v).c_str(), draw_shape, shape::block, m, 2,
                                     true);
        benchmark::RegisterBenchmark(("polygon_x2/" + v).c_str(), draw_shape, shape::polygon, m, 2, false);
        benchmark::RegisterBenchmark(("polygon_x2_turned/" + v).c_str(), draw_shape, shape::turned_polygon, m,
                                     2, false);
        benchmark::RegisterBenchmark(("polygon_x2_half_clipped/" + v).c_str(), draw_shape,
                                     shape::half_clipped_polygon, m, 2, false);
    }
    for (int scale = 1; scale <= 4; ++scale) {
        // Scale 1 has no suffix, so names run pixman_over, pixman_over_x2 and so on, matching
        // those print_ratios builds.
        const std::string x = scale == 1 ? "" : "_x" + std::to_string(scale);
        benchmark::RegisterBenchmark(("pixman_over" + x).c_str(), pixman_composite, PIXMAN_OP_OVER, scale,
                                     false);
        benchmark::RegisterBenchmark(("sdl_blend" + x).c_str(), sdl_blit, SDL_BLENDMODE_BLEND, scale);
    }
    benchmark::RegisterBenchmark("pixman_over_x2_mirrored", pixman_composite, PIXMAN_OP_OVER, 2, true);
    benchmark::RegisterBenchmark("pixman_add", pixman_composite, PIXMAN_OP_ADD, 1, false);
    benchmark::RegisterBenchmark("pixman_add_x2", pixman_composite, PIXMAN_OP_ADD, 2, false);
    benchmark::RegisterBenchmark("sdl_add", sdl_blit, SDL_BLENDMODE_ADD, 1);
    benchmark::RegisterBenchmark("sdl_fill", sdl_fill);
    benchmark::RegisterBenchmark("fill_rect/normal_opaque", fill_rect);
    benchmark::RegisterBenchmark("copy_frame/normal_opaque", copy_frame);
    benchmark::RegisterBenchmark("memcpy_frame", memcpy_frame);
    benchmark::RegisterBenchmark("draw_overhead", draw_overhead);
    // Reported in milliseconds, the unit the 4 ms goal is stated in.
    benchmark::RegisterBenchmark("full_frame", full_frame, whole_frame)->Unit(benchmark::kMillisecond);
    for (const auto& [name, part] : {std::pair{"clearing", clearing}, std::pair{"lights", lights},
                                     std::pair{"opaque_tiles", opaque_tiles},
                                     std::pair{"holed_tiles", holed_tiles}, std::pair{"sprites", sprites}})
        benchmark::RegisterBenchmark((std::string("full_frame/") + name).c_str(), full_frame, part)
            ->Unit(benchmark::kMillisecond);
}

// Keeps each run's rate (or, for the frame, its time) to print the ratios at the end.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    // With repetitions the medians count.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Mean, standard deviation and other aggregates are skipped; plain runs and the median
            // are kept.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            // Runs with a pixel counter go to rates. The frame runs and draw_overhead have none,
            // so their adjusted real time goes to times along with its unit name.
            const auto rate = run.counters.find("Mpix/s");
            if (rate != run.counters.end())
                rates[name] = rate->second.value;
            else
                times[name] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
        }
    }

    void print_ratios() const {
        std::printf("\nRatios (ours / theirs; above 1 is faster)\n");
        // Because rates are pixels per second, ours / theirs above 1 means ours is faster.
        const auto ratio = [&](const std::string& ours, const std::string& theirs, const char* goal) {
            const auto a = rates.find(ours), b = rates.find(theirs);
            // A pair is skipped silently when either run was filtered out on the command line.
            if (a == rates.end() || b == rates.end())
                return;
            std::printf("  %-42s / %-24s %6.2f  (%8.1f / %8.1f Mpix/s)%s\n", ours.c_str(), theirs.c_str(),
                        a->second / b->second, a->second, b->second, goal);
        };
        ratio("rect/normal_translucent", "pixman_over", "  goal >= 1");
        ratio("rect/normal_translucent", "sdl_blend", "");
        ratio("rect/normal_transparent", "pixman_over", "");
        ratio("rect/additive", "pixman_add", "");
        ratio("rect/additive", "sdl_add", "");
        ratio("rect/light", "pixman_add", "");
        ratio("rect/weak_light", "pixman_add", "");
        ratio("rect/shadow", "pixman_add", "");
        ratio("rect/set_light_translucent", "pixman_over", "");
        for (int scale = 1; scale <= 4; ++scale) {
            const std::string k = std::to_string(scale), x = scale == 1 ? "" : "_x" + k;
            ratio("block_x" + k + "/normal_translucent", "pixman_over" + x, "");
            ratio("block_x" + k + "/normal_translucent", "sdl_blend" + x, "");
        }
        ratio("block_x2_mirrored/normal_translucent", "pixman_over_x2_mirrored", "");
        ratio("block_x2/additive", "pixman_add_x2", "");
        ratio("polygon_x2/normal_translucent", "pixman_over_x2", "");
        ratio("polygon_x2_turned/normal_translucent", "pixman_over_x2", "");
        ratio("polygon_x2_half_clipped/normal_translucent", "pixman_over_x2", "");
        ratio("fill_rect/normal_opaque", "sdl_fill", "");
        // Time ratio = memcpy rate / copy rate: with memcpy at 4000 Mpix/s and the copy at 2000,
        // the copy takes 2.00x the time.
        const auto copy = rates.find("copy_frame/normal_opaque"), floor = rates.find("memcpy_frame");
        if (copy != rates.end() && floor != rates.end())
            std::printf("  opaque frame copy takes %.2fx the time of memcpy (goal <= 1.5)\n",
                        floor->second / copy->second);
        const auto frame = times.find("full_frame");
        if (frame != times.end())
            std::printf("  full 1920x1080 frame: %.2f %s (goal < 4 ms)\n", frame->second.first,
                        frame->second.second);
        // The frame parts and draw_overhead are listed last, each in its registered unit.
        for (const auto& [name, time] : times)
            if (name != "full_frame")
                std::printf("    %-28s %.2f %s\n", name.c_str(), time.first, time.second);
    }

private:
    // Mpix/s for each run name that reports a rate.
    std::map<std::string, double> rates;
    // Adjusted real time and its unit name for runs without a rate.
    std::map<std::string, std::pair<double, const char*>> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Registration comes after the command line is parsed and before the runs, so the filter flags
    // apply to every benchmark here.
    register_all();
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ratios print only after every run, since they need results from both sides of each pair.
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
