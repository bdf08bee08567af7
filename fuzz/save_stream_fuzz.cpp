// Reads arbitrary bytes as a save stream of values and object references, with a class of
// its own that refers to itself and refuses to load on a flag. Only deserializer::error may
// leave a load; whatever loads writes back, and that form reads and writes back the same.
// Run with FUZZ_WRITE_SEEDS=<folder> to write a seed corpus from the serializer and stop.
#include "game/script/deserializer.h"
#include "game/script/list_object.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/script/value.h"
#include "fuzz_support.h"

#include <sanitizer/lsan_interface.h>

using corvane::fuzz::expect;

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace corvane::tessera;

namespace {

// Holds a reference, often to itself, and a flag that refuses the load when set.
class fuzz_node : public object {
public:
    explicit fuzz_node(bool refuse) : flag(refuse) {}
    explicit fuzz_node(deserializer& d) : object(d) {
        link = d.read_object_ptr();
        d >> flag;
        if (flag)
            throw deserializer::error("fuzz node refused");
    }

    void save(serializer& s) const override {
        object::save(s);
        s.write_object_ptr(link);
        s << flag;
    }

    ptr<object> link;
    bool flag = false;
};

const serializable_class<fuzz_node> fuzz_node_class("fuzz_node");

const char* const stream_id = "savegame";

// The first byte picks, bit by bit, whether each item is read as a value or a reference.
std::vector<value> load(const std::string& in, unsigned pattern) {
    std::vector<value> items;
    deserializer d(in, stream_id);
    for (unsigned i = 0; d.remaining() > 0; ++i) {
        value v;
        if (pattern >> (i % 8) & 1)
            v = value(d.read_object_ptr());
        else
            d >> v;
        items.push_back(v);
    }
    return items;
}

std::string save(const std::vector<value>& items) {
    std::string out;
    serializer s(out, stream_id);
    for (const value& v : items)
        s << v;
    return out;
}

void write_seeds(const std::string& folder) {
    const auto put = [&](const std::string& name, const std::vector<value>& items, char pattern) {
        std::ofstream(folder + "/" + name, std::ios::binary) << pattern << save(items);
    };
    const ptr<object> self(new fuzz_node(false));
    dynamic_cast<fuzz_node&>(*self).link = self;
    const ptr<object> refusing(new fuzz_node(true));
    const ptr<object> list(new list_object(value_vector{value(1), value("two"), value(-300)}));
    dynamic_cast<list_object&>(*list).append(value(list));
    dynamic_cast<list_object&>(*list).append(value(self));
    put("numbers", {value(0), value(64), value(-65), value(2147483647)}, 0);
    put("shared", {value(list), value("x"), value(list)}, 0);
    put("refused", {value(refusing)}, 1);
    dynamic_cast<list_object&>(*list).clear();
    dynamic_cast<fuzz_node&>(*self).link = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Unknown class ids are logged; keep the log's standard-error copy quiet.
    std::cerr.setstate(std::ios::badbit);
    if (const char* folder = std::getenv("FUZZ_WRITE_SEEDS")) {
        write_seeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned pattern = data[0];
    // Loaded cycles are never freed, by design of the counted objects.
    const __lsan::ScopedDisabler cycles_are_kept;
    std::string written;
    try {
        written = save(load(in, pattern));
    } catch (const deserializer::error&) {
        return 0;
    }
    const std::string again = save(load(written, 0));
    expect(again == written);
    return 0;
}
