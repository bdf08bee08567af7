// Reading resource-archive members (.xz, SHA-512 verified) against the plain liblzma
// and libsodium calls on the same stored bytes. Goal: the archive at most 1.1x the plain calls.

#include "res_archive_writer.h"
#include "util/fs/res_archive.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <lzma.h>
#include <sodium.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace bfs = boost::filesystem;
using corvane::tools::res_member;

// Text-like content that packs to roughly a quarter of its size.
std::string content(std::size_t size, unsigned seed) {
    // The word is picked by random() % 16, so the index always stays inside the sixteen-entry
    // table. The small vocabulary repeats often, which is what lets the text pack well.
    static const char* const words[] = {"the ",   "heroine ",  "walks ",  "into ", "a ",   "cave ",
                                        "where ", "monsters ", "wait\n",  "tile ", "map ", "door ",
                                        "spell ", "mana ",     "health ", "item\n"};
    // A fixed seed gives the same text on every run, so the archive and the plain calls, and
    // successive runs, all see identical bytes.
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
        text += words[random() % 16];
    // The last word can overshoot the target, so the text is cut back to exactly size bytes.
    text.resize(size);
    return text;
}

// One archive file on disk and the stored bytes of each member, as the plain calls see them.
struct packed_archive {
    // write_res_archive returns the archive bytes and a layout per member. members[i] and
    // written.members[i] are taken to describe the same member, indexed in parallel.
    packed_archive(const std::vector<res_member>& members) {
        const auto written = corvane::tools::write_res_archive(members, {});
        file = (bfs::temp_directory_path() / bfs::unique_path("corvane-bench-%%%%-%%%%.res")).native();
        std::ofstream(file, std::ios::binary) << written.bytes;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto& layout = written.members[i];
            names.push_back(members[i].name);
            sizes.push_back(members[i].data.size());
            // The substring at data_pos of length stored_size is the member exactly as stored, so
            // plain_read hashes and decodes the same bytes the archive reads.
            stored.push_back(written.bytes.substr(layout.data_pos, layout.stored_size));
        }
        // The archive is opened only after the temporary ofstream above has written and closed the
        // file.
        archive = std::make_unique<corvane::fs::res_archive>(file);
    }
    ~packed_archive() {
        // The file is removed in the body, which runs before the members are destroyed, so the
        // archive object is released here first.
        archive.reset();
        bfs::remove(file);
    }

    std::string file;
    std::vector<std::string> names;
    std::vector<std::size_t> sizes;
    std::vector<std::string> stored;
    std::unique_ptr<corvane::fs::res_archive> archive;
};

packed_archive& large_archive() {
    // 16 << 20 is 16 MiB of text in one member. As a function-local static it is built once, on
    // first use, and shared by both large-member benchmarks.
    static packed_archive packed({{"large.txt", content(16 << 20, 1), true}});
    return packed;
}

packed_archive& small_archive() {
    static packed_archive packed([] {
        std::vector<res_member> members;
        for (int i = 0; i < 1000; ++i)
            members.push_back({"small/" + std::to_string(i) + ".txt", content(512 + i * 7 % 3500, i), true});
        return members;
    }());
    return packed;
}

// Does one archive read with plain calls. First a SHA-512 of the stored bytes, whose digest is
// only kept alive for the optimizer. Then a one-shot xz decode.
std::string plain_read(const std::string& stored, std::size_t size) {
    unsigned char digest[crypto_hash_sha512_BYTES];
    crypto_hash_sha512(digest, reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    benchmark::DoNotOptimize(digest);
    // The output is sized from the member's known uncompressed size. Any result other than
    // LZMA_OK, including an output buffer that is too small, is thrown.
    std::string out(size, '\0');
    // UINT64_MAX puts no memory limit on the decoder. Flags 0 and a null allocator take liblzma's
    // defaults.
    std::uint64_t memlimit = UINT64_MAX;
    std::size_t in_pos = 0;
    std::size_t out_pos = 0;
    if (lzma_stream_buffer_decode(&memlimit, 0, nullptr, reinterpret_cast<const std::uint8_t*>(stored.data()),
                                  &in_pos, stored.size(), reinterpret_cast<std::uint8_t*>(out.data()),
                                  &out_pos, out.size()) != LZMA_OK)
        throw std::runtime_error("decode failed");
    return out;
}

void archive_read_all(benchmark::State& state, packed_archive& packed) {
    // Totals the decompressed bytes over every iteration, so SetBytesProcessed reports output
    // throughput, the same measure plain_read_all uses.
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& name : packed.names) {
            const std::string data = packed.archive->read(name);
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void plain_read_all(benchmark::State& state, packed_archive& packed) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < packed.stored.size(); ++i) {
            const std::string data = plain_read(packed.stored[i], packed.sizes[i]);
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_LargeMember_Archive(benchmark::State& state) {
    archive_read_all(state, large_archive());
}
void BM_LargeMember_Plain(benchmark::State& state) {
    plain_read_all(state, large_archive());
}
void BM_SmallMembers_Archive(benchmark::State& state) {
    archive_read_all(state, small_archive());
}
void BM_SmallMembers_Plain(benchmark::State& state) {
    plain_read_all(state, small_archive());
}

// Each pair is registered plain first, then archive, so the two results to compare are printed
// together.
BENCHMARK(BM_LargeMember_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeMember_Archive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallMembers_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallMembers_Archive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
