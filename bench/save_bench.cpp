// Writing the whole game state of a room of 1,000 to 4,000 real objects (corpses, clouds
// and particles that name their corpse, so references are shared) against
// boost.serialization's binary archive of the same graph in the same run. Goal: at most 1x
// boost's time at 2,000 objects, and time per object flat.
#include "game/actors/cloud.h"
#include "game/actors/corpse.h"
#include "game/actors/particle.h"
#include "game/actors/particle_types.h"
#include "game/script/serializer.h"
#include "game/shell/data_files.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_state.h"
#include "game/world/tile_sequence_id.h"

#include "median_reporter.h"
#include "string_sink.h"

#include <benchmark/benchmark.h>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace corvane::tessera;

const char* const bench_particles = "particle chip:\n    frames 1000\n    gravity 2\n";

// The inventory reads its item table through the data files: an empty one, from a folder
// made for the run.
void provide_items() {
    // Set once per process. Every game_room constructor calls this, once per benchmark argument,
    // and the folder is registered only the first time.
    static bool done = false;
    if (done)
        return;
    const auto folder = std::filesystem::temp_directory_path() / "corvane_save_bench";
    std::filesystem::create_directories(folder);
    // Writes an empty items.txt, replacing any file left by an earlier run.
    std::ofstream(folder / "items.txt") << "";
    data_files.add_dir_archive(folder.string());
    done = true;
}

// Spreads objects using strides of 37 and 11. For i = 5, x_of is 8 * 185 = 1480 and y_of is 8 * 55
// = 440. Results are multiples of 8, with x up to 31992 and y up to 9592.
int x_of(int i) { return 8 * (i * 37 % 4000); }
int y_of(int i) { return 8 * (i * 11 % 1200); }

// Objects in fours: a corpse, a particle of it, a cloud, another particle of the corpse.
class game_room {
public:
    // kinds_ is built from bench_particles before the body runs, so kinds_.get("chip") is ready
    // for every particle made below.
    explicit game_room(int n) : kinds_(bench_particles) {
        provide_items();
        // Removes any objects left by an earlier room, so the state written holds exactly these n.
        game::clear_objects();
        ptr<entity> corpse;
        // For n = 1000 this gives 250 corpses, 250 clouds and 500 particles. Index 0 of each four
        // is always a corpse, so corpse is set before the first particle, at index 1, uses it.
        for (int i = 0; i < n; ++i) {
            ptr<entity> e;
            switch (i % 4) {
            // Corpses and clouds take the coordinates divided back by 8, while particles take the
            // scaled ones.
            case 0: corpse = e = ptr<entity>(new Corpse(x_of(i) / 8, y_of(i) / 8, i % 5, -(i % 3),
                                                        TileSequenceId("meadow", i % 16, 0), i % 64)); break;
            case 2: e = ptr<entity>(new cloud(x_of(i) / 8, y_of(i) / 8, i % 4)); break;
            default: e = ptr<entity>(new particle(kinds_.get("chip"), x_of(i), y_of(i), i % 9, -(i % 7), corpse)); break;
            }
            game::add_object(e);
        }
        // Twenty game variables, matching the twenty names and values that boost_room stores.
        for (int i = 0; i < 20; ++i)
            game::var("variable_" + std::to_string(i)) = i;
    }
    // Runs in the body, so the objects are cleared before the member kinds_ is destroyed.
    ~game_room() { game::clear_objects(); }

private:
    particle_types kinds_;
};

// The same objects for boost.serialization, through base pointers.
struct b_entity {
    virtual ~b_entity() = default;
    int x = 0, y = 0, flag_id = -1;
    // Each struct lists its fields for boost with operator &. The derived structs write their base
    // part first, via base_object.
    template <class Archive> void serialize(Archive& ar, unsigned) { ar & x & y & flag_id; }
};

struct b_corpse : b_entity {
    int dx = 0, dy = 0;
    std::string tile_set;
    int tile = 0, flags = 0;
    template <class Archive> void serialize(Archive& ar, unsigned) {
        ar & boost::serialization::base_object<b_entity>(*this) & dx & dy & tile_set & tile & flags;
    }
};

struct b_cloud : b_entity {
    int age = 0, size = 0;
    template <class Archive> void serialize(Archive& ar, unsigned) {
        ar & boost::serialization::base_object<b_entity>(*this) & age & size;
    }
};

struct b_particle : b_entity {
    std::string type;
    int dx = 0, dy = 0, age = 0;
    // A raw pointer to the corpse. Boost's pointer tracking writes each corpse once and later
    // occurrences as references, matching the shared corpses on the game side.
    b_entity* owner = nullptr;
    template <class Archive> void serialize(Archive& ar, unsigned) {
        ar & boost::serialization::base_object<b_entity>(*this) & type & dx & dy & age & owner;
    }
};

struct b_game {
    std::vector<b_entity*> objects;
    int frame = 0, view_x = 0, view_y = 0;
    std::string level_name = "town/hall";
    std::vector<std::string> variable_names;
    std::vector<int> variable_values;
    b_entity* player = nullptr;

    // Each object goes out through a b_entity pointer. Boost needs the derived types registered
    // before objects is written in order to write the derived part of a polymorphic pointer.
    template <class Archive> void serialize(Archive& ar, unsigned) {
        ar.template register_type<b_corpse>();
        ar.template register_type<b_cloud>();
        ar.template register_type<b_particle>();
        ar & objects & frame & view_x & view_y & level_name & variable_names & variable_values & player;
    }
};

class boost_room {
public:
    explicit boost_room(int n) {
        b_entity* corpse = nullptr;
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<b_entity> e;
            if (i % 4 == 0) {
                auto c = std::make_unique<b_corpse>();
                c->dx = i % 5;
                c->dy = -(i % 3);
                c->tile_set = "meadow";
                c->tile = i % 16;
                corpse = c.get();
                e = std::move(c);
            } else if (i % 4 == 2) {
                auto c = std::make_unique<b_cloud>();
                c->size = i % 4;
                e = std::move(c);
            } else {
                auto p = std::make_unique<b_particle>();
                p->type = "chip";
                p->dx = i % 9;
                p->dy = -(i % 7);
                p->owner = corpse;
                e = std::move(p);
            }
            e->x = x_of(i);
            e->y = y_of(i);
            game_.objects.push_back(e.get());
            owned_.push_back(std::move(e));
        }
        for (int i = 0; i < 20; ++i) {
            game_.variable_names.push_back("variable_" + std::to_string(i));
            game_.variable_values.push_back(i);
        }
        // The first object is always a corpse, so player is written as a reference to an object
        // already in objects. This needs n of at least 1.
        game_.player = game_.objects.front();
    }

    const b_game& get() const { return game_; }

private:
    // owned_ holds ownership, while game_.objects keeps only the raw pointers that boost writes.
    std::vector<std::unique_ptr<b_entity>> owned_;
    b_game game_;
};

void BM_WriteGameState(benchmark::State& state) {
    const game_room room(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        // A new serializer each iteration writes into out, which lives across iterations.
        serializer s(out, "savegame");
        write_game_state(s);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The size of the last output, so output sizes can be compared alongside times.
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_BoostWrite(benchmark::State& state) {
    const boost_room room(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        // Cleared so that each iteration's output, and the bytes counter, hold a single archive.
        out.clear();
        boost::iostreams::stream<string_sink> stream(string_sink{&out});
        {
            // Scoped so the archive's destructor finishes writing before the stream is flushed
            // into out.
            boost::archive::binary_oarchive archive(stream);
            archive << room.get();
        }
        stream.flush();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(out.size());
}

// Each size doubles the previous one, to show whether time per object stays flat.
BENCHMARK(BM_WriteGameState)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_BoostWrite)->Arg(1000)->Arg(2000)->Arg(4000);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    median_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names follow the benchmark library's label for a single Arg: function name, a slash,
    // then the value.
    for (const int n : {1000, 2000, 4000}) {
        const std::string arg = "/" + std::to_string(n);
        const auto ours = reporter.find("BM_WriteGameState" + arg);
        const auto theirs = reporter.find("BM_BoostWrite" + arg);
        // A ratio of 0.90 at 2000 objects would meet the goal. The ns per object is the reporter's
        // cpu_ns divided by n, so 400000 ns at 2000 objects is 200 ns per object. Only sizes where
        // both runs are found are printed.
        if (ours && theirs)
            std::printf("%d objects: write_game_state / boost binary_oarchive = %.2f (CPU), %.1f ns per object\n", n,
                        ours->cpu_ns / theirs->cpu_ns, ours->cpu_ns / n);
    }
    return 0;
}
