/*
 * Checks whole text documents written by a serializer against text_document. An object gets a
 * number on its first write, and later writes refer back to that number. An unregistered object
 * throws before anything is written, and a failure inside an object closes it, logs and rethrows
 * at each level. Objects and messages share one depth limit, and a static object is written by its
 * name.
 */
#include "core/serialization/serializer.h"

#include "core/serialization/serialization_error.h"
#include "serialization_test_support.h"

namespace corvane::test {
namespace {

using serializer_test = services_test;

// The text document of the given body lines (each already indented).
std::string text_document(const std::string& body) {
    // The header holds the id given to the serializer and the number written after it; the body
    // follows, and the closing bracket ends the document.
    return "[\n  'id',\n  138,\n" + body + "],\n";
}

// A chain of n nodes, each referring to the next.
gc_ptr<node> chain(int n) {
    // Built from the tail, so for n = 3 the head holds 2, then 1, then 0 with an empty next;
    // writing the head nests n objects.
    gc_ptr<node> head;
    for (int i = 0; i < n; ++i) {
        gc_ptr<node> n2 = make_managed<node>(i);
        n2->next = head;
        head = n2;
    }
    return head;
}

TEST_F(serializer_test, an_object_written_twice_is_written_once_and_then_referred_to) {
    const gc_ptr<serializable> c = make_managed<plain>();
    EXPECT_EQ(write_document(serialization_format::text,
                             [&](serializer& s) {
                                 s.write_object_ptr(c);
                                 // The first write defines &0 with its body; the second only
                                 // refers back with *0.
                                 s.write_object_ptr(c);
                             }),
              text_document("  &0 \"c\"(\n  ),\n  *0,\n"));
}

TEST_F(serializer_test, an_object_referring_to_itself_writes_its_own_number_inside_itself) {
    const gc_ptr<node> n = make_managed<node>(-1);
    // The reference is written while the node is still open, so *0 appears inside its own body.
    n->next = n;
    EXPECT_EQ(write_document(serialization_format::text, [&](serializer& s) { s.write_object_ptr(n); }),
              text_document("  &0 \"node\"(\n    -1,\n    *0,\n  ),\n"));
    n->next.reset();
}

TEST_F(serializer_test, text_elements_have_one_line_each) {
    istring message(qstring("a 'quoted'\n\xff"), true, 3);
    // Adds the 'arg' entry seen in the nested list after the escaped text, true and 3.
    message[istring(qstring("arg"))];
    // A default transform writes twelve numbers, 255 on the diagonal of three rows of four.
    brightloom::color_transform colors;
    EXPECT_EQ(
        write_document(serialization_format::text,
                       [&](serializer& s) {
                           s.write_object_ptr(nullptr);
                           s << true << 0.75 << std::string("x") << message << colors;
                           // A field name shares its line with the value after it, giving :width
                           // -5.
                           s.encoder().write_field_name(qstring("width"));
                           s.encoder().write_int(-5);
                           const unsigned char bytes[] = {7, 200};
                           // A zero length writes nothing; the two bytes go one number per line.
                           s.write_bytes(bytes, 0);
                           s.write_bytes(bytes, 2);
                       }),
        text_document("  null,\n  true,\n  0.75,\n  'x',\n"
                      "  'a \\'quoted\\'\\n\\Xff',\n  true,\n  3,\n  [\n    'arg',\n    false,\n    0,\n"
                      "    [\n    ],\n  ],\n"
                      "  255,\n  0,\n  0,\n  0,\n  0,\n  255,\n  0,\n  0,\n  0,\n  0,\n  255,\n  0,\n"
                      "  :width -5,\n  7,\n  200,\n"));
}

TEST_F(serializer_test, an_end_right_after_a_field_name_continues_its_line) {
    const gc_ptr<serializable> c = make_managed<plain>();
    EXPECT_EQ(write_document(serialization_format::text,
                             [&](serializer& s) {
                                 s.encoder().begin_inline_object(0, qstring("c"));
                                 s.encoder().write_field_name(qstring("f"));
                                 // With no value after the field name, the closing ) joins the :f
                                 // line.
                                 s.encoder().end_inline_object();
                             }),
              text_document("  &0 \"c\"(\n    :f ),\n"));
}

TEST_F(serializer_test, an_unregistered_object_is_neither_written_nor_numbered) {
    const gc_ptr<serializable> u = make_managed<unregistered>();
    const gc_ptr<serializable> c = make_managed<plain>();
    std::string out = "kept";
    serializer s(out, "id", serialization_format::text);
    // The refused write leaves the output alone and uses up no number, so c is still &0 after the
    // kept text.
    EXPECT_THROW(s.write_object_ptr(u), serialization_error);
    s.write_object_ptr(c);
    s.finish();
    EXPECT_EQ(out, "kept" + text_document("  &0 \"c\"(\n  ),\n"));
    EXPECT_EQ(log.count(log_level::error), 0u);
}

TEST_F(serializer_test, a_failing_object_is_closed_logged_and_rethrown_at_every_level) {
    const gc_ptr<node> outer = make_managed<node>(1);
    const gc_ptr<serializable> inner = make_managed<throwing>();
    outer->next = inner;
    std::string out;
    serializer s(out, "id", serialization_format::text);
    // The inner object's description reaches the caller, and each level logs once, innermost
    // first.
    EXPECT_EQ(message_of([&] { s.write_object_ptr(outer); }), "cannot write this");
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Error occurred while serializing object " + inner->to_string(),
                                        "Error occurred while serializing object " + outer->to_string()}));
    s.finish();
    // Both objects were closed despite the throw, and the partly written body stays.
    EXPECT_EQ(out, text_document("  &0 \"node\"(\n    1,\n    &1 \"throwing\"(\n      'partly written',\n"
                                 "    ),\n  ),\n"));
}

TEST_F(serializer_test, writing_refuses_more_than_1000_levels) {
    const gc_ptr<node> deep = chain(1000);
    std::string out;
    // 1000 nested nodes fit; 1001 fail, on a used serializer and on a fresh one alike.
    serializer(out, "id", serialization_format::text).write_object_ptr(deep);
    const gc_ptr<node> deeper = chain(1001);
    serializer s(out, "id", serialization_format::text);
    EXPECT_EQ(message_of([&] { s.write_object_ptr(deeper); }), "Maximum nesting depth exceeded.");
    EXPECT_THROW(serializer(out, "id", serialization_format::text).write_object_ptr(deeper),
                 serialization_error);
}

TEST_F(serializer_test, messages_nest_within_the_same_limit) {
    istring message(qstring("m"));
    // 1000 wrappings around the first message give 1001 levels, as many as the failing chain.
    for (int i = 0; i < 1000; ++i) {
        istring outer(qstring("m"));
        outer[message];
        message = outer;
    }
    std::string out;
    serializer s(out, "id", serialization_format::text);
    EXPECT_EQ(message_of([&] { s << message; }), "Maximum nesting depth exceeded.");
}

TEST_F(serializer_test, static_objects_are_written_by_name) {
    const gc_ptr<serializable> sun = make_managed<plain>();
    EXPECT_EQ(write_document(serialization_format::text,
                             [&](serializer& s) {
                                 // The name, quoted and escaped, is written instead of a numbered
                                 // body.
                                 s.add_static_object(sun.get(), "the \"sun\"");
                                 s.write_object_ptr(sun);
                             }),
              text_document("  \"the \\\"sun\\\"\",\n"));
}

} // namespace
} // namespace corvane::test
