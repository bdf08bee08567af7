/*
 * Tests the deserializer against hand-written text documents whose header is the single-quoted id
 * and the version 138, and against documents written by the serializer. Each test builds a
 * deserializer from a document and the expected id. It then reads through read_object_ptr,
 * operator>> or the decoder, and usually ends with finish, which runs the objects' setup and then
 * the deferred actions. Objects written with &n take number n, and *n refers back to them. Names
 * without a number resolve through add_static_object. The helper classes tolerant and unnumbered
 * are registered by namespace-scope objects, so "tolerant" and "unnumbered" work as class ids in
 * the documents.
 */
#include "core/serialization/deserializer.h"

#include "core/serialization/serializable_class.h"
#include "serialization_test_support.h"

#include <boost/function.hpp>

namespace corvane::test {
namespace {

using deserializer_test = services_test;

// A text document with the given elements after the header.
std::string text_with(const std::string& elements) {
    // Every test also passes "id" as the expected id, so the header always matches; for example
    // text_with("5") gives "['id', 138, 5]".
    return "['id', 138, " + elements + "]";
}

// Reads an object and tolerates the failure of the object it refers to.
class tolerant : public serializable {
public:
    // If the referenced object fails, the parse_error is swallowed and next stays null, so this
    // object is still built and keeps its number.
    explicit tolerant(deserializer& in) : serializable(in) {
        try {
            next = in.read_object_ptr();
        } catch (const parse_error&) {
        }
    }
    // Reporting next lets the collector follow a cycle that runs through it.
    void traverse(const gc_visitor& visit) override { visit(next); }

    gc_ptr<serializable> next;
};

// Built without the registering constructor.
class unnumbered : public serializable {};

// The deserializer is ignored, so the new object is never registered under its number by its own
// constructor.
gc_ptr<serializable> make_unnumbered(deserializer&) {
    return make_managed<unnumbered>();
}

// The class is found by the id "tolerant" and built through its deserializer constructor.
const serializable_class<tolerant> tolerant_class("tolerant");
// The class is registered with an explicit type index and a factory instead of a constructor
// taking the deserializer.
const base_serializable_class
    unnumbered_class("unnumbered", boost::typeindex::stl_type_index::type_id<unnumbered>(), &make_unnumbered);

TEST_F(deserializer_test, text_values_read_back_with_any_separator) {
    // Elements are separated by a colon, a space or a comma, and all three are accepted; the
    // string holds a \X escape for the byte 0xff and a \n escape; 18446744073709551615 is 2^64-1,
    // the largest uint64.
    deserializer in(text_with("true: false 'a\\Xff\\n' -7, 18446744073709551615 -0.5 null"), "id");
    bool a = false, b = true;
    std::string s;
    double d = 0;
    in >> a >> b >> s;
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(s, "a\xff\n");
    // The decoder reads the two integers directly, between the operator>> reads.
    EXPECT_EQ(in.decoder().read_int(), -7);
    EXPECT_EQ(in.decoder().read_uint(), 18446744073709551615u);
    in >> d;
    EXPECT_EQ(d, -0.5);
    // The null element reads as an empty pointer.
    EXPECT_FALSE(in.read_object_ptr());
    in.finish();
}

TEST_F(deserializer_test, header_failures) {
    const struct {
        std::string document;
        const char* message;
    } cases[] = {
        {"['other', 138]", "serialization id mismatch"},
        {"[x", "expected single quote string"},
    };
    // message_of returns the text of the exception thrown by constructing the deserializer; the
    // document is streamed into any failure message.
    for (const auto& c : cases)
        EXPECT_EQ(message_of([&] { deserializer(c.document, "id"); }), c.message) << c.document;
}

TEST_F(deserializer_test, object_numbers_and_references_are_checked) {
    {
        // The first numbered object must be &0, so &1 is refused.
        deserializer in(text_with("&1 \"c\"()"), "id");
        EXPECT_EQ(message_of([&] { in.read_object_ptr(); }), "Invalid object number");
    }
    // None of these references names an object already read: *0 comes before any object exists, -1
    // is negative, and 4294967296 is 2^32.
    for (const char* reference : {"*0", "*-1", "*4294967296"}) {
        deserializer in(text_with(reference), "id");
        EXPECT_EQ(message_of([&] { in.read_object_ptr(); }), "vector::at out of range") << reference;
    }
    {
        // Only numbers 0 and 1 exist when *3 is read inside the second object.
        deserializer in(text_with("&0 \"node\"(1, &1 \"node\"(2, *3))"), "id");
        EXPECT_EQ(message_of([&] { in.read_object_ptr(); }), "vector::at out of range");
    }
}

TEST_F(deserializer_test, an_object_referring_to_itself_reads_back_as_one_object) {
    // The node refers to itself through *0 while it is still being constructed; the trailing comma
    // inside the parentheses is accepted.
    deserializer in(text_with("&0 \"node\"(5, *0,), *0"), "id");
    const gc_ptr<node> n = dynamic_gc_cast<node>(in.read_object_ptr());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->next, n);
    EXPECT_EQ(in.read_object_ptr(), n);
    in.finish();
    // finish ran the node's setup exactly once, even though the node was reached twice.
    EXPECT_EQ(n->finished, 1);
    // Breaking the self-reference lets the node be freed by its reference count instead of waiting
    // for a cycle collection.
    n->next.reset();
}

TEST_F(deserializer_test, static_objects_resolve_by_name_and_unknown_names_read_as_null_silently) {
    deserializer in(text_with("\"sun\", \"moon\""), "id");
    const gc_ptr<serializable> sun = make_managed<plain>();
    // Static objects belong to this deserializer and must be added before the element that names
    // them is read.
    in.add_static_object("sun", sun);
    EXPECT_EQ(in.read_object_ptr(), sun);
    EXPECT_FALSE(in.read_object_ptr());
    // Through read_object_ptr an unknown name gives null with no warning; load_object in the
    // registry tests warns instead.
    EXPECT_EQ(log.count(log_level::warning), 0u);
}

TEST_F(deserializer_test, reading_past_the_end_fails_in_the_static_object_test) {
    // The document stops right after the version, so the first element read runs off the end.
    deserializer in("['id', 138", "id");
    EXPECT_EQ(message_of([&] { in.read_object_ptr(); }), "Access past end of line");
}

TEST_F(deserializer_test, field_names) {
    deserializer in(text_with(":width 5, :height 6, 7"), "id");
    serialization_detail::decoder& d = in.decoder();
    EXPECT_TRUE(d.is_field_name());
    EXPECT_EQ(d.peek_field_name(), qstring("width"));
    // After this failed expect, read_int still reaches the value 5.
    EXPECT_EQ(message_of([&] { d.expect_field_name(qstring("depth")); }), "unexpected field name: depth");
    EXPECT_EQ(d.read_int(), 5);
    d.expect_field_name(qstring("height"));
    EXPECT_EQ(d.read_int(), 6);
    // Peeking at a plain value gives an empty name.
    EXPECT_EQ(d.peek_field_name(), qstring());
    EXPECT_EQ(d.read_int(), 7);
}

TEST_F(deserializer_test, a_failed_peek_restores_the_position) {
    // The colon is followed by a quoted string rather than a name, so the peek fails;
    // is_field_name still being true shows the colon was not consumed.
    deserializer in(text_with(": 'x'"), "id");
    EXPECT_EQ(in.decoder().peek_field_name(), qstring());
    EXPECT_TRUE(in.decoder().is_field_name());
}

TEST_F(deserializer_test, a_colour_coefficient_above_255_fails) {
    // The transform reads twelve unsigned values; the last, 256, is one above the 0 to 255 range,
    // while 1 to 11 fit.
    deserializer in(text_with("1 2 3 4 5 6 7 8 9 10 11 256"), "id");
    brightloom::color_transform t;
    EXPECT_EQ(message_of([&] { in >> t; }), "Unsigned integer out of range for type");
}

TEST_F(deserializer_test, reading_allows_1000_levels) {
    for (const int levels : {1000, 1001}) {
        std::string objects;
        for (int i = 0; i < levels; ++i)
            objects += "&" + std::to_string(i) + " \"node\"(" + std::to_string(i) + ",";
        // For 2 levels the text is &0 "node"(0,&1 "node"(1,null)); 1000 levels read, and 1001
        // throws.
        objects += "null" + std::string(levels, ')');
        deserializer in(text_with(objects), "id");
        if (levels == 1000)
            EXPECT_TRUE(in.read_object_ptr());
        else
            EXPECT_EQ(message_of([&] { in.read_object_ptr(); }), "Maximum nesting depth exceeded.");
    }
    std::string messages;
    for (int i = 0; i < 1001; ++i)
        messages += "'m' false 0 [";
    deserializer in(text_with(messages), "id");
    istring m;
    EXPECT_EQ(message_of([&] { in >> m; }), "Maximum nesting depth exceeded.");
}

TEST_F(deserializer_test, a_constructor_failing_after_registering_leaves_its_number_null) {
    // The failing object refers to itself and to the object around it before it fails.
    deserializer in(text_with("&0 \"tolerant\"(&1 \"failing\"(*1, ), ), *1 *0"), "id");
    const gc_ptr<tolerant> t = dynamic_gc_cast<tolerant>(in.read_object_ptr());
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->next);
    // The failure leaves the decoder inside the objects' text, so the test closes the inline
    // object before reading the next element.
    in.decoder().end_inline_object();
    // Number 1 was registered before its constructor failed, and now reads back as null.
    EXPECT_FALSE(in.read_object_ptr());
    EXPECT_EQ(in.read_object_ptr(), t);
    in.finish();
}

TEST_F(deserializer_test, an_object_its_factory_did_not_register_is_numbered_all_the_same) {
    deserializer in(text_with("&0 \"unnumbered\"(), *0"), "id");
    const gc_ptr<serializable> u = in.read_object_ptr();
    ASSERT_TRUE(u);
    // The deserializer records the factory's result under number 0 itself, so *0 resolves to the
    // same object.
    EXPECT_EQ(in.read_object_ptr(), u);
}

TEST_F(deserializer_test, finish_runs_every_setup_then_the_deferred_actions) {
    deserializer in(text_with("&0 \"node\"(1, &1 \"node\"(2, null))"), "id");
    const gc_ptr<node> first = dynamic_gc_cast<node>(in.read_object_ptr());
    const gc_ptr<node> second = dynamic_gc_cast<node>(first->next);
    int finished_before_action = -1;
    // The action records second's setup count when it runs, which shows whether every setup ran
    // first.
    in.defer([&] { finished_before_action = second->finished; });
    in.defer(boost::function<void()>());
    // The empty function is still stored, and calling it during finish throws after the first
    // action has run.
    EXPECT_EQ(message_of([&] { in.finish(); }), "call to empty boost::function");
    EXPECT_EQ(first->finished, 1);
    EXPECT_EQ(finished_before_action, 1);
}

// The first action is small enough to be held inside its function object, so it would move
// with a store that grows while it runs.
TEST_F(deserializer_test, a_deferred_action_may_defer_more_that_run_after_it) {
    deserializer in(text_with(""), "id");
    std::vector<int> order;
    // Actions deferred while an action runs are queued behind it and run in the order they were
    // deferred.
    in.defer([&in, &order] {
        for (int i = 1; i <= 8; ++i)
            in.defer([&order, i] { order.push_back(i); });
        order.push_back(0);
    });
    in.finish();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// The parameter picks the serializer's output form; the deserializer takes no form argument.
class round_trip_test : public services_test, public ::testing::WithParamInterface<serialization_format> {};

TEST_P(round_trip_test, cycles_messages_and_colour_transforms_read_back) {
    const gc_ptr<node> a = make_managed<node>(1);
    const gc_ptr<node> b = make_managed<node>(-2);
    const gc_ptr<node> c = make_managed<node>(3);
    a->next = b;
    b->next = c;
    // a, b and c form a cycle, so writing c after h must give a back reference, not a copy.
    c->next = a;
    const gc_ptr<holder> h = make_managed<holder>();
    // The message is translatable with count 2, and the two arguments are then added through
    // operator[].
    h->message = istring(qstring("%s of %s"), true, 2);
    h->message[istring(qstring("'one'\n"))][istring(qstring("two"))];
    h->colors = brightloom::color_transform(0x102030, 0x405060, 0x708090);
    h->text = std::string("bytes \x01\x7f\xff", 9);
    // -1/3 has no exact decimal form, so EXPECT_EQ checks that the value reads back bit for bit.
    h->number = -1.0 / 3;
    std::string document;
    serializer out(document, "graph", GetParam());
    out.write_object_ptr(a);
    out.write_object_ptr(h);
    out.write_object_ptr(c);
    out.finish();

    deserializer in(document, "graph");
    const gc_ptr<node> a2 = dynamic_gc_cast<node>(in.read_object_ptr());
    const gc_ptr<holder> h2 = dynamic_gc_cast<holder>(in.read_object_ptr());
    const gc_ptr<serializable> c2 = in.read_object_ptr();
    in.finish();
    ASSERT_TRUE(a2);
    ASSERT_TRUE(h2);
    const gc_ptr<node> b2 = dynamic_gc_cast<node>(a2->next);
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->value, -2);
    EXPECT_EQ(b2->next, c2);
    // The cycle closes on the very object read first, not on a second copy.
    EXPECT_EQ(dynamic_gc_cast<node>(c2)->next, a2);
    EXPECT_EQ(a2->finished, 1);
    EXPECT_EQ(h2->message.text, h->message.text);
    EXPECT_TRUE(h2->message.translatable);
    EXPECT_EQ(h2->message.count, 2u);
    ASSERT_EQ(h2->message.args.size(), 2u);
    EXPECT_EQ(h2->message.args[0].text, qstring("'one'\n"));
    EXPECT_EQ(h2->message.args[1].text, qstring("two"));
    EXPECT_EQ(h2->colors, h->colors);
    EXPECT_EQ(h2->text, h->text);
    EXPECT_EQ(h2->number, h->number);
}

INSTANTIATE_TEST_SUITE_P(both_forms, round_trip_test,
                         ::testing::Values(serialization_format::text, serialization_format::crss));

TEST_F(deserializer_test, comments_and_a_leading_bracket_make_a_text_document) {
    // A comment runs from # to the end of its line; the bracket marks the document as text.
    deserializer in("[ # a comment\n 'id', 138, 3 ]", "id");
    EXPECT_EQ(in.decoder().get_version(), 138);
    EXPECT_EQ(in.decoder().read_int(), 3);
    in.finish();
    EXPECT_THROW(deserializer("[", "id"), parse_error);
}

TEST_F(deserializer_test, a_bad_escape_is_a_parse_error) {
    // A lone UTF-16 high surrogate escape has no code point, so decoding the header string fails.
    EXPECT_THROW(deserializer("['\\uD800', 1]", "id"), parse_error);
}

} // namespace
} // namespace corvane::test
