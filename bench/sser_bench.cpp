// The sser JSON and crss codecs on one ~10 MB tree of objects, arrays, integers, strings
// and booleans, against nlohmann-json (dump(2), parse, to_msgpack, from_msgpack) and
// RapidJSON (PrettyWriter with indent 2, Document::Parse) in the same run. Goal: at least
// nlohmann's speed both ways, aiming at RapidJSON. Decoders report their peak heap use
// ("peak_MB"); encoders the size of what they write ("size_MB").
// With SSER_BENCH_KEEP_MEMORY=1 the C allocator keeps freed memory for every contender, so
// the results leave out the first touch of fresh pages (very costly on virtual machines,
// where a decoder's own copy of its input is mapped afresh each time).

#include "core/sser/istream.h"
#include "core/sser/ostream.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

// Heap use through operator new: what every decoder but RapidJSON's allocates with.
namespace {

// Bytes currently held through the replaced operator new, counted as malloc_usable_size rather
// than the requested size, so allocator rounding is included.
std::atomic<std::size_t> live_bytes{0};
// Highest value live_bytes has reached since heap_peak last reset it; only ever raised by
// tracked_alloc.
std::atomic<std::size_t> peak_bytes{0};

// Zero-byte requests become one byte so each call still gets a distinct non-null block; a null
// from malloc becomes std::bad_alloc, as operator new requires.
void* tracked_alloc(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = live_bytes += malloc_usable_size(p);
    // Lock-free maximum: compare_exchange_weak reloads peak on failure, so the loop ends once our
    // value is stored or another thread has stored a higher one.
    std::size_t peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void tracked_free(void* p) noexcept {
    if (p) {
        // Subtracts the same usable size tracked_alloc added, so a matched new and delete leave
        // live_bytes where it was.
        live_bytes -= malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

// Replacing the global operators sends every ordinary new and delete in the program, library
// containers included, through the counters; the sized forms ignore the size and use the usable
// size instead.
void* operator new(std::size_t n) { return tracked_alloc(n); }
void* operator new[](std::size_t n) { return tracked_alloc(n); }
void operator delete(void* p) noexcept { tracked_free(p); }
void operator delete[](void* p) noexcept { tracked_free(p); }
void operator delete(void* p, std::size_t) noexcept { tracked_free(p); }
void operator delete[](void* p, std::size_t) noexcept { tracked_free(p); }

namespace {

using namespace corvane;
using corvane::sser::array;
using corvane::sser::object;
using corvane::sser::value;

// 1 << 20 bytes, used to turn byte counts into the reported MB figures.
constexpr double megabyte = 1 << 20;

// Length is uniform in [min_length, max_length]: for 20 and 40, random() % 21 gives 0..20, so
// 20..40 characters.
std::string random_text(std::mt19937& random, int min_length, int max_length) {
    // sizeof letters - 1 below leaves out the terminating null, so only printable characters are
    // drawn.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
    std::string text(min_length + random() % (max_length - min_length + 1), ' ');
    for (char& c : text)
        c = letters[random() % (sizeof letters - 1)];
    return text;
}

// Ranges: x in [-10000, 9999], y in [0, 3999], score in [-1000000, 1000000]; history multiplies
// odd entries by -977 to get negative integers.
value record(std::mt19937& random, long id) {
    static const char* const tags[] = {"monster", "item", "door", "spell", "boss", "shop", "secret", "water"};
    object position;
    position[qstring("x")] = static_cast<long>(random() % 20000) - 10000;
    position[qstring("y")] = static_cast<long>(random() % 4000);
    array history;
    for (int i = 0; i < 5; ++i)
        history.emplace_back(static_cast<long>(random()) * (i % 2 == 0 ? 1 : -977));
    array tag_list;
    for (int i = 0; i < 3; ++i)
        tag_list.emplace_back(tags[random() % 8]);
    object r;
    r[qstring("id")] = id;
    r[qstring("name")] = "record-" + std::to_string(id);
    r[qstring("active")] = random() % 2 == 0;
    r[qstring("score")] = static_cast<long>(random() % 2000001) - 1000000;
    r[qstring("tags")] = std::move(tag_list);
    r[qstring("position")] = std::move(position);
    r[qstring("history")] = std::move(history);
    r[qstring("note")] = random_text(random, 20, 40);
    // A default-constructed value, so every record also holds one empty element.
    r[qstring("parent")] = value();
    return r;
}

// Built once on first call from the fixed seed 33, so every contender and every run sees the same
// 23500 records.
const value& tree() {
    static const value built = [] {
        std::mt19937 random(33);
        array records;
        for (long id = 0; id < 23500; ++id)
            records.push_back(record(random, id));
        object root;
        root[qstring("version")] = 3;
        root[qstring("records")] = std::move(records);
        return value(std::move(root));
    }();
    return built;
}

// A fresh stream per call; sser_encode times this whole function, construction included.
std::string encoded(sser::encodings::type encoding) {
    sser::ostream out(encoding);
    out << tree();
    return out.get_result();
}

// The JSON input of every JSON decoder and the source of the RapidJSON tree, encoded once.
const std::string& json_text() {
    static const std::string text = encoded(sser::encodings::json);
    return text;
}

const std::string& crss_bytes() {
    static const std::string bytes = encoded(sser::encodings::crss);
    return bytes;
}

// Recursively copies an sser value into nlohmann's model, one overload per alternative of the
// variant, so nlohmann's encoders write the same data.
class to_nlohmann : public boost::static_visitor<nlohmann::json> {
public:
    nlohmann::json operator()(sser::dummy_t) const { return nullptr; }
    nlohmann::json operator()(bool b) const { return b; }
    nlohmann::json operator()(long v) const { return v; }
    nlohmann::json operator()(const qstring& s) const { return s.str(); }
    nlohmann::json operator()(const array& a) const {
        nlohmann::json j = nlohmann::json::array();
        for (const value& v : a)
            j.push_back(boost::apply_visitor(*this, v.variant()));
        return j;
    }
    nlohmann::json operator()(const object& o) const {
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [key, v] : o)
            j[key.str()] = boost::apply_visitor(*this, v.variant());
        return j;
    }
};

const nlohmann::json& nlohmann_tree() {
    static const nlohmann::json j = boost::apply_visitor(to_nlohmann(), tree().variant());
    return j;
}

// RapidJSON's tree comes from parsing the sser JSON text; the parse result is not checked.
const rapidjson::Document& rapidjson_tree() {
    static const rapidjson::Document d = [] {
        rapidjson::Document doc;
        doc.Parse(json_text().c_str(), json_text().size());
        return doc;
    }();
    return d;
}

// Heap peak above what was live when the measurement started.
class heap_peak {
public:
    // Resetting peak_bytes to the current live total makes megabytes() report only growth during
    // this measurement: 50 MB live at start and a peak of 80 MB read as 30.
    heap_peak() : base_(live_bytes.load()) { peak_bytes = base_; }
    double megabytes() const { return static_cast<double>(peak_bytes.load() - base_) / megabyte; }

private:
    std::size_t base_;
};

// Throughput is based on the encoded size: output for encoders, input for decoders.
void report(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void sser_encode(benchmark::State& state, sser::encodings::type encoding) {
    // Builds the shared tree before the loop so its one-time cost stays outside the timing.
    tree();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string data = encoded(encoding);
        size = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["size_MB"] = static_cast<double>(size) / megabyte;
    report(state, size);
}

void sser_decode(benchmark::State& state, const std::string& data) {
    double peak = 0;
    for (auto _ : state) {
        // Constructed before the stream so the decoder's own copy of its input counts toward the
        // peak.
        const heap_peak measure;
        {
            sser::istream in(data);
            value v;
            in >> v;
            benchmark::DoNotOptimize(&v);
        }
        // Read after the block has freed the decoded value; the peak it reached is already
        // recorded. Only the last iteration's figure is kept.
        peak = measure.megabytes();
    }
    state.counters["peak_MB"] = peak;
    report(state, data.size());
}

void json_encode_sser(benchmark::State& state) {
    sser_encode(state, sser::encodings::json);
}

void json_encode_nlohmann(benchmark::State& state) {
    // Forces the one-time conversion before timing.
    nlohmann_tree();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = nlohmann_tree().dump(2);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["size_MB"] = static_cast<double>(size) / megabyte;
    report(state, size);
}

void json_encode_rapidjson(benchmark::State& state) {
    rapidjson_tree();
    std::size_t size = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        // Two-space indent to match nlohmann's dump(2) and keep output sizes comparable.
        writer.SetIndent(' ', 2);
        rapidjson_tree().Accept(writer);
        size = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.counters["size_MB"] = static_cast<double>(size) / megabyte;
    report(state, size);
}

void json_decode_sser(benchmark::State& state) {
    sser_decode(state, json_text());
}

void json_decode_nlohmann(benchmark::State& state) {
    const std::string& text = json_text();
    double peak = 0;
    for (auto _ : state) {
        const heap_peak measure;
        {
            const nlohmann::json j = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(&j);
        }
        peak = measure.megabytes();
    }
    state.counters["peak_MB"] = peak;
    report(state, text.size());
}

void json_decode_rapidjson(benchmark::State& state) {
    const std::string& text = json_text();
    double pool = 0;
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.c_str(), text.size());
        // The pool's total capacity after parsing, taken in place of a heap peak because its
        // memory is not allocated through operator new.
        pool = static_cast<double>(d.GetAllocator().Capacity()) / megabyte;
        benchmark::DoNotOptimize(&d);
    }
    // RapidJSON allocates through its own pool: its capacity stands for the peak.
    state.counters["peak_MB"] = pool;
    report(state, text.size());
}

void crss_encode_sser(benchmark::State& state) {
    sser_encode(state, sser::encodings::crss);
}

void msgpack_encode_nlohmann(benchmark::State& state) {
    nlohmann_tree();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = nlohmann::json::to_msgpack(nlohmann_tree());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["size_MB"] = static_cast<double>(size) / megabyte;
    report(state, size);
}

void crss_decode_sser(benchmark::State& state) {
    sser_decode(state, crss_bytes());
}

void msgpack_decode_nlohmann(benchmark::State& state) {
    // The msgpack input is produced once, outside the timed loop.
    const std::vector<std::uint8_t> bytes = nlohmann::json::to_msgpack(nlohmann_tree());
    double peak = 0;
    for (auto _ : state) {
        const heap_peak measure;
        {
            const nlohmann::json j = nlohmann::json::from_msgpack(bytes);
            benchmark::DoNotOptimize(&j);
        }
        peak = measure.megabytes();
    }
    state.counters["peak_MB"] = peak;
    report(state, bytes.size());
}

// Each benchmark first runs for at least one untimed second, so the lazy statics and caches are
// warm.
BENCHMARK(json_encode_sser)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(json_encode_nlohmann)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(json_encode_rapidjson)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(json_decode_sser)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(json_decode_nlohmann)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(json_decode_rapidjson)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(crss_encode_sser)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(msgpack_encode_nlohmann)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(crss_decode_sser)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
BENCHMARK(msgpack_decode_nlohmann)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);

} // namespace

int main(int argc, char** argv) {
    // Only the exact value "1" turns the setting on.
    const char* keep = std::getenv("SSER_BENCH_KEEP_MEMORY");
    if (keep && std::string(keep) == "1") {
        // With both thresholds at 1 GiB, large blocks come from the heap instead of fresh mappings
        // and freed memory stays in the process, so later iterations reuse already-touched pages.
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the run with status 1 instead of being ignored.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
