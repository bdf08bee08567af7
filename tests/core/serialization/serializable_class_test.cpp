/*
 * Tests the class registry that maps class ids to constructors and C++ types to class ids, and the
 * object codes that load_object reads before an object. When two registrations share an id or a
 * type, the one constructed first is used. Code 0 followed by a class id builds an object by
 * value, and code 7 followed by a name looks up a static object. Unknown names give null with a
 * warning, and unknown class ids are logged and throw. Nesting of objects read by value is limited
 * to 1000 levels. Lookups made without the serializer service throw.
 */
#include "core/serialization/serializable_class.h"

#include "core/serialization/serialization_error.h"
#include "serialization_test_support.h"

#include <boost/type_index/stl_type_index.hpp>

namespace corvane::test {
namespace {

// Two registrations share a class id and two a type: the first constructed wins.
class first_of_id : public serializable {
public:
    explicit first_of_id(deserializer& in) : serializable(in) {}
};
class second_of_id : public serializable {
public:
    explicit second_of_id(deserializer& in) : serializable(in) {}
};
class twice_registered : public serializable {};

// Reads the next object by its code.
class by_value : public serializable {
public:
    // next is read while this object is being constructed, so each 0, 'by value' pair in the text
    // nests one level deeper.
    explicit by_value(deserializer& in) : serializable(in), next(load_object(in)) {}
    void traverse(const gc_visitor& visit) override { visit(next); }

    gc_ptr<serializable> next;
};

// The factory is never reached in these tests; twice_registered only serves type lookups.
gc_ptr<serializable> make_nothing(deserializer&) {
    return nullptr;
}

const serializable_class<first_of_id> first_id("shared id");
// Shares "shared id" with first_id but is constructed after it, so it is never chosen.
const serializable_class<second_of_id> second_id("shared id");
const serializable_class<by_value> by_value_class("by value");
const base_serializable_class
    first_type("first type id", boost::typeindex::stl_type_index::type_id<twice_registered>(), &make_nothing);
const base_serializable_class second_type("second type id",
                                          boost::typeindex::stl_type_index::type_id<twice_registered>(),
                                          &make_nothing);

// A text document of the given elements after the header.
std::string document(const std::string& elements) {
    return "['test', 138, " + elements + "]";
}

using registry_test = services_test;

TEST_F(registry_test, the_first_constructed_registration_wins) {
    deserializer in(document("'shared id'"), "test");
    // Reads the class id and builds the object, which comes out as first_of_id.
    const gc_ptr<serializable> object = load_object_by_value(in);
    EXPECT_NE(dynamic_cast<first_of_id*>(object.get()), nullptr);
    const twice_registered t;
    // Looking up the type gives the id of the first of its two registrations.
    EXPECT_EQ(get_class_id(&t), qstring("first type id"));
}

TEST_F(registry_test, an_unknown_static_object_reads_as_null_with_one_warning) {
    deserializer in(document("7, 'nosuch', 5"), "test");
    EXPECT_FALSE(load_object(in));
    EXPECT_EQ(log.count(log_level::warning), 1u);
    EXPECT_TRUE(log.has(log_level::warning, "Static object not found: 'nosuch'"));
    // The unknown name is consumed, so the next element read is 5.
    EXPECT_EQ(in.decoder().read_int(), 5);
}

TEST_F(registry_test, a_known_static_object_and_an_object_by_value_load_by_their_codes) {
    // A node read by value takes its value 4 and then a null next.
    deserializer in(document("7, 'sun', 0, 'node', 4, null"), "test");
    const gc_ptr<serializable> sun = make_managed<node>(1);
    in.add_static_object("sun", sun);
    EXPECT_EQ(load_object(in), sun);
    const gc_ptr<node> n = dynamic_gc_cast<node>(load_object(in));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->value, 4);
    EXPECT_FALSE(n->next);
}

TEST_F(registry_test, bad_object_codes_fail) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"31", "Invalid object code"},
        {"32", "Invalid object code"},
        {"-1", "Invalid object code"},
        {"4294967296", "Signed integer out of range for type"},
        {"-2147483649", "Signed integer out of range for type"},
    };
    for (const auto& c : cases) {
        deserializer in(document(c.code), "test");
        // 4294967296 (2^32) and -2147483649 (one below the int32 minimum) fail while the code is
        // read as a signed integer, before any code check.
        EXPECT_EQ(message_of([&] { load_object(in); }), c.message) << c.code;
    }
}

TEST_F(registry_test, an_unknown_class_id_is_logged_and_fails) {
    deserializer in(document("'nothing'"), "test");
    // The unknown id is logged as an error before the exception is thrown.
    EXPECT_EQ(message_of([&] { load_object_by_value(in); }), "invalid class id");
    EXPECT_TRUE(log.has(log_level::error, "Invalid class id: 'nothing'"));
}

TEST_F(registry_test, an_unregistered_class_is_named_with_its_namespace) {
    const unregistered u;
    // The message gives the fully qualified C++ type name.
    EXPECT_EQ(message_of([&] { get_class_id(&u); }),
              "Attempt to serialize non-serializable object, class 'corvane::test::unregistered'");
    EXPECT_THROW(get_class_id(&u), serialization_error);
}

TEST_F(registry_test, objects_read_by_value_nest_within_1000_levels) {
    for (const int levels : {1000, 1001}) {
        std::string elements;
        for (int i = 0; i < levels; ++i)
            elements += "0, 'by value', ";
        // The innermost next is the unknown static name 'end', which reads as null, so only the
        // outer objects are built.
        deserializer in(document(elements + "7, 'end'"), "test");
        if (levels == 1000)
            EXPECT_TRUE(load_object(in));
        else
            EXPECT_EQ(message_of([&] { load_object(in); }), "Maximum nesting depth exceeded.");
    }
}

TEST(registry_outside_its_service, lookups_throw_error) {
    const node n;
    // Without the fixture's services, a type lookup throws instead of returning an id.
    EXPECT_EQ(message_of([&] { get_class_id(&n); }), "The serializer is not running");
}

TEST(object_loader, codes_outside_0_to_31_throw_error) {
    for (const int code : {-1, 32})
        EXPECT_EQ(message_of([code] { object_loader(code, &load_static_object); }), "Invalid object code");
}

} // namespace
} // namespace corvane::test
