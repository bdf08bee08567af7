// The game's launch to exit on the software driver: the intro skipped at the first input
// step, quit at the title's first update. Reference: a minimal SDL program that opens a
// window and presents once. Both run as separate processes under the same X server.
//
// Beside that pair, the breakdown: the reference with a plain window surface (what the
// software driver asks of SDL), the same with the audio device opened and closed as the
// game does, and the game with its sound switched off in the settings. SDL waits for two
// audio buffers to drain when a device closes, so with sound on the floor lies above the
// game's 300 ms budget whatever the game does.
#include "fixed_counts.h"
#include "median_reporter.h"
#include "support/game_process.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using corvane::test::game_process;

// The title screen's first update is the second input step.
const char skip_intro_then_quit[] = "1 down Escape\n1 up Escape\n2 quit\n";
const char sound_off[] = "[audio]\neffects=off\nmusic=off\n";
const char cpu_counter[] = "process_cpu_ms";

// The processor time of the programs run so far (user and system), in milliseconds.
double children_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Besides the wall time, the counter "process_cpu_ms": the launched program's own processor
// time, steadier than the wall time on a busy machine (it leaves out SDL's sleeps).
void launch(benchmark::State& state, const game_process& program, const std::vector<std::string>& args) {
    const double cpu_before = children_cpu_ms();
    for (auto _ : state) {
        const game_process::outcome result = program.run(args);
        if (result.status != 0) {
            state.SkipWithError(("exit status " + std::to_string(result.status) + ": " + result.err).c_str());
            break;
        }
    }
    state.counters[cpu_counter] =
        benchmark::Counter(children_cpu_ms() - cpu_before, benchmark::Counter::kAvgIterations);
}

void minimal_sdl(benchmark::State& state, const std::vector<std::string>& args) {
    const game_process program(MINIMAL_SDL_PROGRAM);
    launch(state, program, args);
}

void game(benchmark::State& state, bool sound) {
    const game_process program(GAME_PROGRAM);
    program.use_driver("software");
    if (!sound)
        std::ofstream(program.user_file("config"), std::ios::app) << sound_off;
    program.script(skip_intro_then_quit);
    launch(state, program, {});
}

void minimal_sdl_launch(benchmark::State& state) { minimal_sdl(state, {}); }
void minimal_sdl_launch_plain_surface(benchmark::State& state) { minimal_sdl(state, {"plain"}); }
void minimal_sdl_launch_plain_surface_and_sound(benchmark::State& state) { minimal_sdl(state, {"plain", "sound"}); }
void game_launch(benchmark::State& state) { game(state, true); }
void game_launch_without_sound(benchmark::State& state) { game(state, false); }

void launches(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(fixed_iterations(10))
        ->Repetitions(fixed_repetitions(5));
}

BENCHMARK(minimal_sdl_launch)->Apply(launches);
BENCHMARK(minimal_sdl_launch_plain_surface)->Apply(launches);
BENCHMARK(minimal_sdl_launch_plain_surface_and_sound)->Apply(launches);
BENCHMARK(game_launch)->Apply(launches);
BENCHMARK(game_launch_without_sound)->Apply(launches);

class ratio_reporter : public median_reporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        median_reporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find(cpu_counter);
            if (counter != run.counters.end() && (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median"))
                cpu_ms[run.run_name.str()] = counter->second.value;
        }
    }

    void print_ratios() const {
        const auto game = launch_ms("game_launch");
        if (!game)
            return;
        std::printf("\nMedian launch to exit, ms (wall, the program's processor time; ratios likewise)\n");
        for (const char* name : {"minimal_sdl_launch", "minimal_sdl_launch_plain_surface",
                                 "minimal_sdl_launch_plain_surface_and_sound", "game_launch",
                                 "game_launch_without_sound"})
            if (const auto ms = launch_ms(name)) {
                const auto cpu = cpu_ms.find(std::string(name) + run_suffix);
                std::printf("  %-44s %6.0f %6.0f\n", name, *ms, cpu == cpu_ms.end() ? 0.0 : cpu->second);
            }
        std::printf("game launch / 300 ms budget: %.2f\n", *game / 300);
        print_ratio("game launch / minimal SDL program", "game_launch", "minimal_sdl_launch");
        print_ratio("game launch / SDL with plain surface and sound", "game_launch",
                    "minimal_sdl_launch_plain_surface_and_sound");
        print_ratio("game without sound / SDL with plain surface", "game_launch_without_sound",
                    "minimal_sdl_launch_plain_surface");
    }

private:
    static constexpr const char* run_suffix = "/iterations:10/repeats:5/real_time";

    std::optional<double> launch_ms(const std::string& name) const {
        const auto times = find(name + run_suffix);
        if (!times)
            return std::nullopt;
        return times->real_ns / 1e6;
    }

    // Wall time, then processor time.
    void print_ratio(const char* label, const std::string& ours, const std::string& reference) const {
        const auto a = launch_ms(ours);
        const auto b = launch_ms(reference);
        const auto a_cpu = cpu_ms.find(ours + run_suffix);
        const auto b_cpu = cpu_ms.find(reference + run_suffix);
        if (a && b && a_cpu != cpu_ms.end() && b_cpu != cpu_ms.end())
            std::printf("%s: %.2f %.2f\n", label, *a / *b, a_cpu->second / b_cpu->second);
    }

    std::map<std::string, double> cpu_ms;
};

} // namespace

// The repetitions of all five run in a random order, so a change of the machine's load
// falls on each alike; a later flag on the command line still wins.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    ratio_reporter reporter;
    return run_and_print_ratios(count, args.data(), reporter);
}
