// A screen of text, 80 x 60 glyphs of the 8-pixel font, drawn into a 640 x 480 bitmap through
// the game context: by font::draw_string and by formatted_text::draw, against drawing the same
// cached glyph bitmaps directly through one render context. Goal: each at most 1.5x the
// direct draws. Printed after the runs: the ratios.

#include "brightloom/bitmap.h"
#include "brightloom/render_context.h"
#include "game/shell/display.h"
#include "game/shell/formatted_text.h"
#include "game/shell/small_font.h"

#include "median_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace corvane;
using tessera::small_font;

constexpr int columns = 80;
constexpr int rows = 60;
constexpr unsigned int colour = 0xFFC000FF;

// A font file whose glyphs have a few pixels each, different per code.
tessera::font8x8_data glyph_data() {
    tessera::font8x8_data data{};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    return data;
}

std::string screen_line(int row) {
    std::string line;
    for (int column = 0; column < columns; ++column)
        line += char('!' + (row * 7 + column) % 90);
    return line;
}

std::string screen_text() {
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += screen_line(row) + (row + 1 < rows ? "\n" : "");
    return text;
}

// The game context over a bitmap, as the tests build it.
struct text_screen {
    text_screen() : target(640, 480), font(boost::make_shared<small_font>(glyph_data())) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                target[vector<int, 2>(x, y)] = 0;
        tessera::display::attach(target);
        // Every glyph rendered, and its tinted copy made, before the timing.
        font->draw_string(0, 0, screen_text(), colour);
    }
    ~text_screen() { tessera::display::detach(); }

    brightloom::bitmap target;
    boost::shared_ptr<small_font> font;
};

void direct_glyphs(benchmark::State& state) {
    text_screen screen;
    const std::string text = screen_text();
    for (auto _ : state) {
        brightloom::render_context ctx = tessera::display::get_render_context();
        ctx.transform_colors(brightloom::color_transform(colour >> 8, 0, 0));
        int x = 0, y = 0;
        for (const char c : text) {
            if (c == '\n') {
                x = 0;
                y += 8;
                continue;
            }
            ctx.render_bitmap(screen.font->use_glyph(static_cast<unsigned char>(c)).image, vector<int, 2>(x, y),
                              brightloom::render_modes::normal);
            x += 8;
        }
        benchmark::DoNotOptimize(screen.target.get_data());
    }
}
BENCHMARK(direct_glyphs)->Unit(benchmark::kMicrosecond);

void draw_string(benchmark::State& state) {
    text_screen screen;
    const std::string text = screen_text();
    for (auto _ : state) {
        screen.font->draw_string(0, 0, text, colour);
        benchmark::DoNotOptimize(screen.target.get_data());
    }
}
BENCHMARK(draw_string)->Unit(benchmark::kMicrosecond);

void formatted_text_draw(benchmark::State& state) {
    text_screen screen;
    const tessera::formatted_text text(screen_text(), 1000, screen.font);
    for (auto _ : state) {
        text.draw(0, 0, colour, -1);
        benchmark::DoNotOptimize(screen.target.get_data());
    }
}
BENCHMARK(formatted_text_draw)->Unit(benchmark::kMicrosecond);

// Prints the ratios at the end in real and CPU time; on a busy machine the CPU time is the
// steadier measure.
class ratio_reporter : public median_reporter {
public:
    void print_ratios() const {
        std::printf("\nRatios to the direct draws (real time, CPU time; goal <= 1.5)\n");
        const auto direct = find("direct_glyphs");
        if (!direct)
            return;
        for (const char* name : {"draw_string", "formatted_text_draw"})
            if (const auto ours = find(name))
                std::printf("  %-22s %5.2f %5.2f\n", name, ours->real_ns / direct->real_ns,
                            ours->cpu_ns / direct->cpu_ns);
    }
};

} // namespace

int main(int argc, char** argv) {
    ratio_reporter reporter;
    return run_and_print_ratios(argc, argv, reporter);
}
