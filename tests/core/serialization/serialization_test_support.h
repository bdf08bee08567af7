#pragma once

#include "core/auto_init.h"
#include "core/serialization/deserializer.h"
#include "core/serialization/gc_ptr.h"
#include "core/serialization/serializable.h"
#include "core/serialization/serializer.h"
#include "support/log_capture.h"
#include "util/exception.h"
#include "util/i18n/istring.h"
#include "util/image/color_transform.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

// Starts the start-up services (the collector and the class registry) for one test,
// with the log captured.
class services_test : public ::testing::Test {
protected:
    log_capture log;
    std::unique_ptr<auto_initializer> services = std::make_unique<auto_initializer>();

    // Stops the services now (the collector's shutdown runs).
    void stop_services() { services.reset(); }
};

// The description an engine exception carries, or what() of any other.
template <typename F> std::string message_of(F f) {
    try {
        f();
    } catch (const corvane::exception& e) {
        const std::string* d = boost::get_error_info<error_description_info>(e);
        return d ? *d : std::string("<no description>");
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

// The document that write writes with a serializer of the id "id" in the given form.
template <typename F> std::string write_document(serialization_format format, F write) {
    std::string out;
    serializer s(out, "id", format);
    write(s);
    s.finish();
    return out;
}

// A managed object with two counted references, counting its destructions.
class gc_node : public managed_object {
public:
    explicit gc_node(std::vector<const gc_node*>* destroyed = nullptr) : destroyed(destroyed) {}
    ~gc_node() override {
        if (destroyed)
            destroyed->push_back(this);
    }
    void traverse(const gc_visitor& visit) override {
        visit(a);
        visit(b);
    }

    gc_ptr<managed_object> a, b;
    std::vector<const gc_node*>* destroyed;
};

// Serializable test classes, registered by serialization_test_support.cpp.

// A value and a reference to another object.
class node : public serializable {
public:
    node() = default;
    explicit node(std::int64_t value) : value(value) {}
    explicit node(deserializer& in);

    void serialize(serializer& out) const override;
    void traverse(const gc_visitor& visit) override { visit(next); }
    void finish_deserialization(deserializer&) override { ++finished; }

    std::int64_t value = 0;
    gc_ptr<serializable> next;
    int finished = 0;
};

// Plain values: a message, a colour transform, a text and a number.
class holder : public serializable {
public:
    holder() = default;
    explicit holder(deserializer& in);

    void serialize(serializer& out) const override;

    istring message;
    brightloom::color_transform colors;
    std::string text;
    double number = 0;
};

// Fails while it writes itself.
class throwing : public serializable {
public:
    throwing() = default;
    explicit throwing(deserializer& in) : serializable(in) {}
    void serialize(serializer& out) const override;
};

// Registers itself, then fails while it reads its fields.
class failing_reader : public serializable {
public:
    failing_reader() = default;
    explicit failing_reader(deserializer& in);
    void traverse(const gc_visitor& visit) override { visit(next); }

    gc_ptr<serializable> next;
};

// Writes and reads nothing; registered as "c".
class plain : public serializable {
public:
    plain() = default;
    explicit plain(deserializer& in) : serializable(in) {}
};

// Known to no registry.
class unregistered : public serializable {};

} // namespace corvane::test
