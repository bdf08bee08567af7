/*
 * Checks the defaults of the base object class through probe_object: the text form names the
 * class, and method calls, attribute setting, subscripts and addition each raise scripting_error
 * with a fixed message.
 */
#include "game/script/object.h"

#include "expect_error.h"
#include "game/script/scripting_error.h"
#include "game/script/value.h"
#include "probe_object.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

TEST(Object, DefaultsRefuseScriptOperations) {
    int deaths = 0;
    const ptr<object> p(new corvane::test::probe_object(deaths));
    const std::string text = p->to_string();
    // rfind from position 0 matches only at the start, so the text must begin with this prefix.
    EXPECT_EQ(text.rfind("<object of class ", 0), 0u) << text;
    EXPECT_NE(text.find("probe_object"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '>');
    corvane::test::expect_error<scripting_error>([&] { p->call_method(qstring("jump"), {}); },
                                        "Cannot call method: jump on " + text);
    corvane::test::expect_error<scripting_error>([&] { p->set_attribute(qstring("hp"), 1); }, "Cannot set attribute");
    corvane::test::expect_error<scripting_error>([&] { p->get_item(0); }, "Not a sequence");
    corvane::test::expect_error<scripting_error>([&] { p->add(1); }, "Addition not defined");
    // equals gives false even for the same object, while == on two values holding that one object
    // gives true.
    EXPECT_FALSE(p->equals(value(p)));
    EXPECT_TRUE(value(p) == value(p));
}

} // namespace
} // namespace corvane::tessera
