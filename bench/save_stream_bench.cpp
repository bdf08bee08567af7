// Writing and reading a graph of entity-like objects (numbers, a name, shared references and
// cycles) through the save stream, against boost.serialization's binary archive of the same
// graph. Goal at 2,000 objects: each at most 1x boost's time; time per object flat to 8,000.

#include "game/script/deserializer.h"
#include "game/script/list_object.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/script/value.h"

#include "string_sink.h"

#include <benchmark/benchmark.h>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace corvane::tessera;

// The name, numbers and references of one entity of the graph: entity i targets entity
// i / 2 (shared, entity 0 itself) and belongs to the world that holds every entity.
std::string entity_name(int i) { return "monster_" + std::to_string(i % 37); }

// The graph in the game's object model.
class bench_entity : public object {
public:
    // For i = 300 this gives x 2400, y 400, health 100, flags 44 and name monster_4. target starts
    // null and is set by the builder once the entity is in place.
    bench_entity(int i, ptr<object> world) : x(i * 8), y(i * 3 - 500), health(100 + i % 50), flags(i & 0xFF),
                                             name(entity_name(i)), owner(std::move(world)) {}
    // Reads the base part, then each field, in exactly the order save writes them. The two must
    // change together, or every later field shifts.
    explicit bench_entity(deserializer& d) : object(d) {
        d >> x >> y >> health >> flags >> name;
        target = d.read_object_ptr();
        owner = d.read_object_ptr();
    }

    // The base part is written first, matching object(d) in the reading constructor.
    void save(serializer& s) const override {
        object::save(s);
        s << x << y << health << flags << name;
        // References go through write_object_ptr rather than as plain fields, so that a shared
        // target, or the world, is written once and referred to afterwards.
        s.write_object_ptr(target);
        s.write_object_ptr(owner);
    }

    int x, y, health, flags;
    std::string name;
    ptr<object> target;
    ptr<object> owner;
};

// A namespace-scope object, so it exists before main runs and before any stream naming
// bench_entity is read.
const serializable_class<bench_entity> bench_entity_class("bench_entity");

class tessera_world {
public:
    explicit tessera_world(int n) : world_(new list_object) {
        std::vector<ptr<object>> entities;
        for (int i = 0; i < n; ++i) {
            // Each entity holds world_ as its owner while the world's list holds the entity, so
            // every entity is part of a cycle.
            entities.emplace_back(new bench_entity(i, world_));
            // entities[i / 2] is already built because i / 2 is never above i. For i = 7 the
            // target is entity 3; for i = 0 it is the entity itself.
            static_cast<bench_entity&>(*entities.back()).target = entities[i / 2];
            static_cast<list_object&>(*world_).append(value(entities.back()));
        }
    }
    // The cycles are cut before world_ drops, through the same release the read benchmark uses.
    ~tessera_world() { release(world_); }

    const ptr<object>& get() const { return world_; }

    // Cycles are never freed by themselves: cut them.
    static void release(const ptr<object>& world) {
        // Every item in the list is taken to be a bench_entity. That holds for graphs built here
        // and for graphs read back from them.
        for (const value& v : static_cast<const list_object&>(*world).items()) {
            auto& entity = static_cast<bench_entity&>(*v.to_object_ptr());
            entity.owner = nullptr;
            entity.target = nullptr;
        }
        // Emptying the list drops the world's hold on each entity, once both of that entity's
        // references are null.
        static_cast<list_object&>(*world).clear();
    }

private:
    ptr<object> world_;
};

// Both sides write into a string kept from run to run, so that the allocator's handling of
// large blocks does not decide the outcome.
void tessera_write(const ptr<object>& world, std::string& out) {
    // The serializer writes into out, the caller's string that lives across iterations.
    serializer s(out, "savegame");
    s.write_object_ptr(world);
}

void tessera_read(const std::string& in) {
    ptr<object> world;
    {
        deserializer d(in, "savegame");
        world = d.read_object_ptr();
    }
    // The read is timed together with the release of the graph, just as boost_read deletes what it
    // read.
    tessera_world::release(world);
}

// The same graph for boost.serialization, tracked through raw pointers.
struct boost_world;

struct boost_entity {
    int x = 0, y = 0, health = 0, flags = 0;
    std::string name;
    boost_entity* target = nullptr;
    boost_world* owner = nullptr;

    // target and owner are raw pointers, so boost tracks them by address. Entity i / 2 and the
    // world are each written once and then referred to.
    template <class Archive> void serialize(Archive& ar, unsigned) { ar & x & y & health & flags & name & target & owner; }
};

struct boost_world {
    std::vector<boost_entity*> entities;

    template <class Archive> void serialize(Archive& ar, unsigned) { ar & entities; }
};

class boost_graph {
public:
    explicit boost_graph(int n) : world_(new boost_world) {
        for (int i = 0; i < n; ++i) {
            // Fields are given in declaration order, with target null for now and owner set to
            // world_.
            auto* e = new boost_entity{i * 8, i * 3 - 500, 100 + i % 50, i & 0xFF, entity_name(i), nullptr, world_};
            world_->entities.push_back(e);
            // Set after push_back, so that for i = 0 index 0 already exists and the entity targets
            // itself.
            e->target = world_->entities[i / 2];
        }
    }
    ~boost_graph() { release(world_); }

    boost_world* get() const { return world_; }

    static void release(boost_world* world) {
        for (boost_entity* e : world->entities)
            delete e;
        delete world;
    }

private:
    boost_world* world_;
};

void boost_write(boost_world* world, std::string& out) {
    out.clear();
    boost::iostreams::stream<string_sink> stream(string_sink{&out});
    {
        boost::archive::binary_oarchive archive(stream);
        // Written through a pointer, so boost_read reads back a pointer and boost allocates a new
        // world and new entities.
        archive << world;
    }
    stream.flush();
}

void boost_read(const std::string& in) {
    // array_source reads straight from the string's buffer.
    boost::iostreams::stream<boost::iostreams::array_source> stream(in.data(), in.size());
    boost::archive::binary_iarchive archive(stream);
    boost_world* world = nullptr;
    archive >> world;
    // Frees what the read allocated; this is the counterpart of the release in tessera_read.
    boost_graph::release(world);
}

void BM_SaveStreamWrite(benchmark::State& state) {
    const tessera_world world(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        tessera_write(world.get(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BoostWrite(benchmark::State& state) {
    const boost_graph graph(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        boost_write(graph.get(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveStreamRead(benchmark::State& state) {
    const tessera_world world(static_cast<int>(state.range(0)));
    std::string stream;
    // The stream is written once, before timing, and each iteration reads the same stream.
    tessera_write(world.get(), stream);
    for (auto _ : state)
        tessera_read(stream);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(stream.size());
}

void BM_BoostRead(benchmark::State& state) {
    const boost_graph graph(static_cast<int>(state.range(0)));
    std::string stream;
    boost_write(graph.get(), stream);
    for (auto _ : state)
        boost_read(stream);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(stream.size());
}

// Sizes of 500, 2000 and 8000: the goal is judged at 2000, and flatness is checked up to 8000.
BENCHMARK(BM_SaveStreamWrite)->Arg(500)->Arg(2000)->Arg(8000);
BENCHMARK(BM_BoostWrite)->Arg(500)->Arg(2000)->Arg(8000);
BENCHMARK(BM_SaveStreamRead)->Arg(500)->Arg(2000)->Arg(8000);
BENCHMARK(BM_BoostRead)->Arg(500)->Arg(2000)->Arg(8000);

} // namespace

BENCHMARK_MAIN();
