// Reads arbitrary bytes as an object-graph document (text or crss, as the first byte
// says) with a few serializable classes, collecting the garbage after every input. Only
// parse errors, serialization errors and the out-of-range error of a bad object number
// may escape. A graph that reads writes back in the same form to a document that reads
// back and writes the same bytes again.
#include "core/auto_init.h"
#include "core/serialization/deserializer.h"
#include "core/serialization/garbage_collector.h"
#include "core/serialization/serializable_class.h"
#include "core/serialization/serialization_error.h"
#include "core/serialization/serializer.h"
#include "util/i18n/istring.h"
#include "util/image/color_transform.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using corvane::fuzz::expect;

using namespace corvane;

namespace {

// A value and a reference, the value behind a field name that is peeked first.
class node : public serializable {
public:
    node() = default;
    explicit node(deserializer& in) : serializable(in) {
        in.decoder().peek_field_name();
        in.decoder().expect_field_name(qstring("value"));
        value = in.decoder().read_int();
        next = in.read_object_ptr();
    }
    void serialize(serializer& out) const override {
        out.encoder().write_field_name(qstring("value"));
        out.encoder().write_int(value);
        out.write_object_ptr(next);
    }
    void traverse(const gc_visitor& visit) override { visit(next); }

    std::int64_t value = 0;
    gc_ptr<serializable> next;
};

// Plain values, and an object loaded by its code.
class holder : public serializable {
public:
    holder() = default;
    explicit holder(deserializer& in) : serializable(in) {
        in >> message >> colors >> text >> number;
        loaded = load_object(in);
    }
    void serialize(serializer& out) const override {
        out << message << colors << text << number;
        if (!loaded || loaded.get() == sun) {
            out.encoder().write_int(7);
            out << std::string(loaded ? "sun" : "none");
        } else {
            out.encoder().write_int(0);
            write_class_id(out, loaded.get());
            loaded->serialize(out);
        }
    }
    void traverse(const gc_visitor& visit) override { visit(loaded); }

    istring message;
    brightloom::color_transform colors;
    std::string text;
    double number = 0;
    gc_ptr<serializable> loaded;
    static const serializable* sun;
};
const serializable* holder::sun = nullptr;

// Fails whenever it is written.
class throwing : public serializable {
public:
    explicit throwing(deserializer& in) : serializable(in) {}
    void serialize(serializer&) const override { BOOST_THROW_EXCEPTION(serialization_error("not writable")); }
};

const serializable_class<node> node_class("node");
const serializable_class<holder> holder_class("holder");
const serializable_class<throwing> throwing_class("throwing");

std::unique_ptr<auto_initializer> services;

// The objects of a document until its end, then its end.
std::vector<gc_ptr<serializable>> read_all(const std::string& document, const gc_ptr<serializable>& sun) {
    deserializer in(document, qstring("fuzz"));
    in.add_static_object("sun", sun);
    std::vector<gc_ptr<serializable>> objects;
    while (!in.decoder().is_end())
        objects.push_back(in.read_object_ptr());
    in.finish();
    return objects;
}

std::string write_all(const std::vector<gc_ptr<serializable>>& objects, bool crss,
                      const gc_ptr<serializable>& sun) {
    std::string out;
    serializer s(out, "fuzz", crss);
    s.add_static_object(sun.get(), "sun");
    for (const gc_ptr<serializable>& object : objects)
        s.write_object_ptr(object);
    s.finish();
    return out;
}

void round_trip(const std::string& document) {
    const gc_ptr<serializable> sun = make_managed<node>();
    holder::sun = sun.get();
    std::vector<gc_ptr<serializable>> objects;
    try {
        objects = read_all(document, sun);
    } catch (const parse_error&) {
        return;
    } catch (const std::out_of_range&) {
        return;
    }
    const bool crss = document.empty() || document[0] != '[';
    std::string written;
    try {
        written = write_all(objects, crss, sun);
    } catch (const serialization_error&) {
        return; // a throwing object, or a loaded object of no class
    }
    const std::string again = write_all(read_all(written, sun), crss, sun);
    expect(again == written);
}

// Seeds: a graph with a cycle, a shared object, a static object, a message with an
// argument, a colour transform and an object loaded by value, in both forms.
void write_seeds(const std::string& folder) {
    const gc_ptr<node> sun = make_managed<node>();
    const gc_ptr<node> a = make_managed<node>();
    const gc_ptr<node> b = make_managed<node>();
    a->value = -3;
    a->next = b;
    b->value = 1 << 20;
    b->next = a;
    const gc_ptr<holder> h = make_managed<holder>();
    h->message = istring(qstring("%s 'coins'\n"), true, 2);
    h->message[istring(qstring("two"))];
    h->colors = brightloom::color_transform(0x102030, 0x405060, 0x708090);
    h->text = "bytes \x01\xff";
    h->number = -0.75;
    h->loaded = make_managed<node>();
    const std::vector<gc_ptr<serializable>> objects{a, h, b, sun, nullptr};
    for (const bool crss : {false, true}) {
        std::ofstream file(folder + (crss ? "/graph.crss" : "/graph.txt"), std::ios::binary);
        file << write_all(objects, crss, sun);
    }
    a->next.reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bad documents are logged; keep the log's standard-error copy quiet.
    std::cerr.setstate(std::ios::badbit);
    services = std::make_unique<auto_initializer>();
    if (const char* folder = std::getenv("OBJECT_GRAPH_SEEDS")) {
        write_seeds(folder);
        services.reset();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    round_trip(std::string(reinterpret_cast<const char*>(data), size));
    collect_garbage();
    return 0;
}
