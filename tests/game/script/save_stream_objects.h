#pragma once

#include "game/script/deserializer.h"
#include "game/script/object.h"
#include "game/script/serializer.h"
#include "game/script/value.h"

#include <stdexcept>
#include <string>

namespace corvane::test {

// Counts the instances alive at any moment, half-built ones included.
struct lifetime {
    lifetime() { ++alive; }
    lifetime(const lifetime&) { ++alive; }
    ~lifetime() { --alive; }
    static inline int alive = 0;
};

// A saved object with a number and a reference, read in that order.
class test_node : public tessera::object {
public:
    test_node(int n, tessera::ptr<tessera::object> next) : number(n), link(std::move(next)) {}
    explicit test_node(tessera::deserializer& d) : object(d) {
        d >> number;
        link = d.read_object_ptr();
    }

    void save(tessera::serializer& s) const override {
        object::save(s);
        s << number;
        s.write_object_ptr(link);
    }

    int number = 0;
    tessera::ptr<tessera::object> link;
    lifetime counted;
};

// Reads a reference, then a flag byte, and fails to load when the flag is set: the
// reference may lead back to the half-built object.
class failing_node : public tessera::object {
public:
    explicit failing_node(tessera::ptr<tessera::object> child, bool fail) : link(std::move(child)), flag(fail) {}
    explicit failing_node(tessera::deserializer& d) : object(d) {
        link = d.read_object_ptr();
        d >> flag;
        if (flag)
            throw std::runtime_error("load refused");
    }

    void save(tessera::serializer& s) const override {
        object::save(s);
        s.write_object_ptr(link);
        s << flag;
    }

    tessera::ptr<tessera::object> link;
    bool flag = false;
    lifetime counted;
};

// Derives from object but has no registration.
class stranger : public tessera::object {};

} // namespace corvane::test
