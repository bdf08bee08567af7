// The managed-object collector and the object-graph serializer against references in
// the same run: tracking and releasing a million objects (a tenth of them in two-object
// cycles) against std::make_shared of as many, with the longest pause of each generation's
// collections; and writing N objects, each referring to the one before, against the crss
// value encoder writing the same elements. Goal: writing is linear, the time per object
// at 10^5 within 1.5x of that at 10^3.

#include "core/auto_init.h"
#include "core/serialization/garbage_collector.h"
#include "core/serialization/serializable_class.h"
#include "core/serialization/serializer.h"
#include "core/sser/crss_encoder.h"
#include "util/logger.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace corvane;

constexpr int object_count = 1000000;

class bench_object : public serializable {
public:
    bench_object() = default;
    explicit bench_object(deserializer& in) : serializable(in) {}

    void serialize(serializer& out) const override {
        out.encoder().write_int(value);
        out.write_object_ptr(other);
    }
    void traverse(const gc_visitor& visit) override { visit(other); }

    std::int64_t value = 0;
    gc_ptr<serializable> other;
};

const serializable_class<bench_object> bench_class("node");

struct shared_object {
    std::int64_t value = 0;
    std::shared_ptr<shared_object> other;
};

// One object in ten is half of a two-object cycle.
void track_and_release() {
    std::vector<gc_ptr<bench_object>> held;
    held.reserve(object_count);
    for (int i = 0; i < object_count; i += 10) {
        const gc_ptr<bench_object> a = make_managed<bench_object>();
        const gc_ptr<bench_object> b = make_managed<bench_object>();
        a->other = b;
        b->other = a;
        for (int j = 2; j < 10; ++j)
            held.push_back(make_managed<bench_object>());
    }
    held.clear();
    collect_garbage();
}

void BM_track_and_release(benchmark::State& state) {
    for (auto _ : state)
        track_and_release();
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(BM_track_and_release)->Unit(benchmark::kMillisecond);

void BM_make_shared_reference(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::shared_ptr<shared_object>> held;
        held.reserve(object_count);
        for (int i = 0; i < object_count; ++i)
            held.push_back(std::make_shared<shared_object>());
        benchmark::DoNotOptimize(held.data());
    }
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(BM_make_shared_reference)->Unit(benchmark::kMillisecond);

// Notes which generation the last collection took.
class collection_watch : public logger {
public:
    collection_watch() { set_ready(true); }
    ~collection_watch() override { set_ready(false); }
    void log(log_level, const std::string& line) override {
        const std::string prefix = "Collecting garbage, generation ";
        const std::size_t at = line.find(prefix);
        if (at != std::string::npos)
            generation = line[at + prefix.size()] - '0';
    }
    int generation = -1;
};

// The longest single start_tracking, per generation it collected, in microseconds.
void BM_longest_pause_per_generation(benchmark::State& state) {
    std::array<double, garbage_collector::generation_count> longest{};
    for (auto _ : state) {
        collection_watch watch;
        std::vector<gc_ptr<bench_object>> held;
        held.reserve(object_count);
        for (int i = 0; i < object_count; ++i) {
            watch.generation = -1;
            const auto start = std::chrono::steady_clock::now();
            gc_ptr<bench_object> o = make_managed<bench_object>();
            const std::chrono::duration<double, std::micro> pause = std::chrono::steady_clock::now() - start;
            if (watch.generation >= 0)
                longest[watch.generation] = std::max(longest[watch.generation], pause.count());
            if (i % 10 == 0)
                o->other = o; // a cycle of one
            else
                held.push_back(std::move(o));
        }
        held.clear();
        collect_garbage();
    }
    for (int g = 0; g < garbage_collector::generation_count; ++g)
        state.counters["gen" + std::to_string(g) + "_us"] = longest[g];
}
BENCHMARK(BM_longest_pause_per_generation)->Unit(benchmark::kMillisecond)->Iterations(1);

// N objects, each referring to the one before.
std::vector<gc_ptr<bench_object>> chain(int n) {
    std::vector<gc_ptr<bench_object>> objects;
    for (int i = 0; i < n; ++i) {
        gc_ptr<bench_object> o = make_managed<bench_object>();
        o->value = i;
        if (i > 0)
            o->other = objects.back();
        objects.push_back(std::move(o));
    }
    return objects;
}

void BM_write_object_graph(benchmark::State& state) {
    const std::vector<gc_ptr<bench_object>> objects = chain(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string out;
        serializer s(out, "bench", serialization_format::crss);
        for (const auto& o : objects)
            s.write_object_ptr(o);
        s.finish();
        size = out.size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_write_object_graph)->Arg(1000)->Arg(10000)->Arg(100000);

// The same elements through the crss value encoder: per object an array of the class
// id, the value and the number of the object before.
void BM_crss_value_encoder_reference(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const qstring class_id("node");
    std::size_t size = 0;
    for (auto _ : state) {
        sser::crss_encoder e;
        e.begin_array(-1);
        e.write_string(qstring("bench"));
        e.write_uint(138);
        for (int i = 0; i < n; ++i) {
            e.begin_array(-1);
            e.write_string(class_id);
            e.write_int(i);
            if (i > 0)
                e.write_int(i - 1);
            else
                e.write_null();
            e.end_array();
        }
        e.end_array();
        size = e.get_result().size();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_crss_value_encoder_reference)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace

int main(int argc, char** argv) {
    // Every collection logs a line; keep standard error quiet.
    std::cerr.setstate(std::ios::badbit);
    // Documents of 10^5 objects need megabytes afresh each time; keep freed memory in the
    // heap so that both sides measure their code rather than the kernel's page faults.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const auto_initializer services;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
