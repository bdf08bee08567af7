// The game's launch to exit on the software driver: the intro skipped at the first input
// step, quit at the title's first update. Reference: a minimal SDL program that opens a
// window and presents once. Both run as separate processes under the same X server.
#include "median_reporter.h"
#include "support/game_process.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The title screen's first update is the second input step.
const char skip_intro_then_quit[] = "1 down Escape\n1 up Escape\n2 quit\n";

void launch(benchmark::State& state, const char* program, bool scripted) {
    corvane::test::game_process game(program);
    game.use_driver("software");
    if (scripted)
        game.script(skip_intro_then_quit);
    for (auto _ : state) {
        const corvane::test::game_process::outcome result = game.run();
        if (result.status != 0) {
            state.SkipWithError(("exit status " + std::to_string(result.status) + ": " + result.err).c_str());
            break;
        }
    }
}

void game_launch(benchmark::State& state) { launch(state, GAME_PROGRAM, true); }
void minimal_sdl_launch(benchmark::State& state) { launch(state, MINIMAL_SDL_PROGRAM, false); }

} // namespace

BENCHMARK(minimal_sdl_launch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5);
BENCHMARK(game_launch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    median_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reference = reporter.find("minimal_sdl_launch/iterations:10/repeats:5/real_time");
    const auto game = reporter.find("game_launch/iterations:10/repeats:5/real_time");
    if (reference && game) {
        std::printf("game launch / 300 ms budget: %.2f\n", game->real_ns / 300e6);
        std::printf("game launch / minimal SDL program: %.2f\n", game->real_ns / reference->real_ns);
    }
    benchmark::Shutdown();
    return 0;
}
