// The audio engine against the plain library calls in the same run:
// - the mix of 1, 8 and 32 looping sample streams into one 4096-frame buffer, in each gain
//   case, against one SDL_MixAudioFormat per stream over the same source reads (goal: at
//   most 1x the time);
// - a 10 s Opus file decoded into a sample, and read through its source in 8192-sample
//   requests, against a bare op_read_stereo loop (goal: at most 1.05x);
// - module reads in 8192-sample requests against bare read_interleaved_stereo (reported).
// Printed after the runs: the ratios, ours / theirs in time.

#include "audio/loader.h"
#include "audio/mixer.h"
#include "audio/sample.h"
#include "audio/source.h"
#include "audio/stream.h"
#include "it_writer.h"

#include <SDL_audio.h>
#include "median_reporter.h"

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.hpp>
#include <opusfile.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvane::audio;

// mixer::mix is given 8192 * 2 = 16384 bytes, and mix_sdl reads the same 8192 samples from each
// source.
constexpr int buffer_samples = 8192; // 4096 stereo frames, as the device asks
// Not a multiple of 8192: 23 full requests leave 3584 samples, so the 24th read comes up short and
// both mixes take their wrap path. mix_sdl does this with seek(0) and a second read of 4608.
constexpr int sample_length = 192000;

// A stream without a device, as the mixer sees it.
class bench_stream : public stream {
public:
    // Lock and unlock do nothing because no device thread shares the stream, and stop_and_detach
    // only stops.
    explicit bench_stream(source* s) : stream(s) {}
    void stop_and_detach() override { stop(); }
    void lock() const override {}
    void unlock() const override {}
};

// Built on the first call and shared afterwards; every stream and source in the mix benchmarks
// comes from this one sample through generate_source.
const sample& noise_sample() {
    static const sample noise = [] {
        class noise_source : public source {
        public:
            noise_source() { length_ = sample_length; }
            // Returns min(count, remaining), and 0 at the end. random() yields 32 bits; the top 16
            // are cast to short and halved, so the values lie in -16384 to 16383.
            std::uint64_t read(short* buffer, std::uint64_t count) override {
                std::mt19937 random(1);
                const std::uint64_t n = std::min(count, length_ - position_);
                for (std::uint64_t i = 0; i < n; ++i)
                    buffer[i] = static_cast<short>(random() >> 16) / 2;
                position_ += n;
                return n;
            }
        };
        return sample(new noise_source);
    }();
    return noise;
}

struct gain_case {
    const char* name;
    int left, right;
    int sdl_volume; // SDL's scale: 128 is unity
};

// left and right are the engine's panning, where 256 goes with SDL's unity of 128.
// SDL_MixAudioFormat takes one volume for both channels, so the panned 256_128 case is paired with
// unity.
const gain_case gain_cases[] = {
    {"0_0", 0, 0, 0}, {"256_256", 256, 256, 128}, {"128_128", 128, 128, 64}, {"256_128", 256, 128, 128}};

void mix_ours(benchmark::State& state, int count, gain_case gains) {
    // Each stream loops and is unpaused, so every mix call reads from all of them.
    stream_list streams;
    for (int i = 0; i < count; ++i) {
        stream_ptr s(new bench_stream(noise_sample().generate_source()));
        s->set_panning(gains.left, gains.right);
        s->set_loop(true);
        s->unpause();
        streams.push_back(s);
    }
    std::vector<short> out(buffer_samples);
    for (auto _ : state) {
        mixer::mix(streams, reinterpret_cast<std::uint8_t*>(out.data()), buffer_samples * 2);
        benchmark::DoNotOptimize(out.data());
    }
}

// The same reads, each mixed with the media library's own mixing call.
void mix_sdl(benchmark::State& state, int count, gain_case gains) {
    std::vector<std::unique_ptr<source>> sources;
    for (int i = 0; i < count; ++i)
        sources.emplace_back(noise_sample().generate_source());
    std::vector<short> out(buffer_samples), scratch(buffer_samples);
    for (auto _ : state) {
        // SDL_MixAudioFormat adds into its destination, so the output is cleared once per
        // iteration, as a fresh mix starts from silence.
        std::memset(out.data(), 0, out.size() * 2);
        for (const auto& s : sources) {
            std::uint64_t got = s->read(scratch.data(), buffer_samples);
            // A short read means the source ran out. It restarts at 0 and fills the rest of the
            // buffer, which matches the looping streams of mix_ours.
            if (got < buffer_samples) {
                s->seek(0);
                got += s->read(scratch.data() + got, buffer_samples - got);
            }
            // The length is in bytes, two per sample, and the gain case's single SDL volume
            // applies to both channels.
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(scratch.data()), AUDIO_S16LSB,
                               static_cast<Uint32>(got * 2), gains.sdl_volume);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

const std::string& opus_bytes() {
    // Read once, from the path the build gives in CORVANE_BENCH_OPUS. If the file is missing, the
    // exception leaves the static uninitialised, so the next call tries again.
    static const std::string bytes = [] {
        std::ifstream in(CORVANE_BENCH_OPUS, std::ios::binary);
        if (!in)
            throw std::runtime_error("missing " CORVANE_BENCH_OPUS);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void opus_into_sample(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration decodes the whole file again from the cached bytes, which are read from
        // disk only once.
        const sample decoded(load(opus_bytes(), "opus"));
        benchmark::DoNotOptimize(decoded.clip()->samples().data());
    }
}

void opus_in_requests(benchmark::State& state) {
    std::vector<short> buffer(buffer_samples);
    for (auto _ : state) {
        // A fresh source in each iteration starts at the beginning, and the loop ends when read
        // returns 0.
        const std::unique_ptr<source> s(load(opus_bytes(), "opus"));
        while (s->read(buffer.data(), buffer_samples) != 0)
            benchmark::DoNotOptimize(buffer.data());
    }
}

// Opens, sizes and decodes the whole file into one array, as bare as opusfile allows.
void opus_bare(benchmark::State& state) {
    const std::string& bytes = opus_bytes();
    for (auto _ : state) {
        int error = 0;
        OggOpusFile* const file =
            op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &error);
        // op_pcm_total with -1 counts samples per channel over the whole stream; the count is
        // doubled for the two interleaved channels.
        std::vector<short> all(static_cast<std::size_t>(op_pcm_total(file, -1)) * 2);
        for (std::size_t at = 0; at < all.size();) {
            // op_read_stereo takes the space left in shorts and returns frames per channel, so the
            // position advances by frames * 2. Zero or a negative value ends the loop early.
            const int frames = op_read_stereo(file, all.data() + at, static_cast<int>(all.size() - at));
            if (frames <= 0)
                break;
            at += static_cast<std::size_t>(frames) * 2;
        }
        op_free(file);
        benchmark::DoNotOptimize(all.data());
    }
}

const std::string& module_bytes() {
    // Built once from a text description by the tools' module writer; both module benchmarks read
    // these same bytes.
    static const std::string bytes = corvane::tools::write_it(corvane::tools::read_it_text(R"(
speed 4
tempo 150
sample square 64 loop
sample sine 128 loop c5 16000 volume 48
sample noise 4096
order 0 1
pattern 32
row 0 1 C-5 1 64
row 0 2 E-5 2 48
row 8 3 C-3 3 30
row 16 1 G-5 1 64
pattern 32
row 0 1 A-4 2 64
row 8 2 off
row 16 3 C-4 3 40
)"));
    return bytes;
}

// One second of module per iteration.
void module_ours(benchmark::State& state) {
    // One source serves all iterations, so each iteration reads on from where the last one
    // stopped. 96000 / 8192 is 11 in integer division, which makes 90112 samples per iteration.
    const std::unique_ptr<source> s(load(module_bytes(), "module"));
    std::vector<short> buffer(buffer_samples);
    for (auto _ : state)
        for (int i = 0; i < 96000 / buffer_samples; ++i)
            benchmark::DoNotOptimize(s->read(buffer.data(), buffer_samples));
}

void module_bare(benchmark::State& state) {
    openmpt::module module(module_bytes().data(), module_bytes().size());
    // A repeat count of -1 repeats forever, so reads never reach the end of the module. Each call
    // renders 4096 frames at 48000 Hz, the same 8192 samples as a request in module_ours.
    module.set_repeat_count(-1);
    std::vector<short> buffer(buffer_samples);
    for (auto _ : state)
        for (int i = 0; i < 96000 / buffer_samples; ++i)
            benchmark::DoNotOptimize(
                module.read_interleaved_stereo(48000, buffer_samples / 2, buffer.data()));
}

void register_all() {
    // 3 counts by 4 gain cases give 24 pairs, named like mix_ours/8/256_128; print_ratios builds
    // the same names to find them.
    for (int count : {1, 8, 32}) {
        for (const gain_case& g : gain_cases) {
            const std::string suffix = std::to_string(count) + "/" + g.name;
            benchmark::RegisterBenchmark(("mix_ours/" + suffix).c_str(), mix_ours, count, g);
            benchmark::RegisterBenchmark(("mix_sdl/" + suffix).c_str(), mix_sdl, count, g);
        }
    }
    benchmark::RegisterBenchmark("opus_into_sample", opus_into_sample)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("opus_in_requests", opus_in_requests)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("opus_bare", opus_bare)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("module_ours", module_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("module_bare", module_bare)->Unit(benchmark::kMillisecond);
}

// Prints the ratios of real times at the end.
class ratio_reporter : public median_reporter {
public:
    void print_ratios() const {
        std::printf("\nRatios (ours / theirs in time; below 1 is faster)\n");
        for (int count : {1, 8, 32})
            for (const gain_case& g : gain_cases) {
                const std::string suffix = std::to_string(count) + "/" + g.name;
                ratio("mix_ours/" + suffix, "mix_sdl/" + suffix, "goal <= 1");
            }
        ratio("opus_into_sample", "opus_bare", "goal <= 1.05");
        ratio("opus_in_requests", "opus_bare", "goal <= 1.05");
        ratio("module_ours", "module_bare", "reported");
    }

private:
    // Skips a pair when either benchmark was not run, as happens with a filter. For example,
    // 900000 ns over 1000000 ns prints 0.900.
    void ratio(const std::string& ours, const std::string& theirs, const char* goal) const {
        const auto a = find(ours), b = find(theirs);
        if (!a || !b)
            return;
        std::printf("  %-24s / %-24s %6.3f  (%10.0f / %10.0f ns)  %s\n", ours.c_str(), theirs.c_str(),
                    a->real_ns / b->real_ns, a->real_ns, b->real_ns, goal);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The runtime-registered benchmarks reach RunSpecifiedBenchmarks only because they are
    // registered before it is called.
    register_all();
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
