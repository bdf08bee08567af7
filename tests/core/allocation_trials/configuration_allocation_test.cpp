#include "core/config_var_base.h"
#include "core/configuration.h"

#include "support/allocation_sweep.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace corvane {
namespace {

namespace failing = test::failing_allocation;

class text_var : public config_var_base {
public:
    text_var(const char* name, std::string value) : config_var_base(name), value_(std::move(value)) {}

    std::string to_string() const override { return value_; }
    void set(const std::string& value) override { value_ = value; }
    void set_from_command_line(const std::string& value) override { value_ = value; }

private:
    std::string value_;
};

// The configuration's text is whole or not handed back at all, whichever allocation fails,
// so that no cut text is written as the whole configuration.
TEST(ConfigurationShortOfMemory, TheTextIsWholeOrRaises) {
    const text_var window("window_title", std::string(300, 't'));
    const text_var volume("volume", "70");
    const text_var keys("keys", std::string(2000, 'k'));
    const configuration_map vars = get_configuration();
    const std::string whole = configuration_text(vars);
    ASSERT_EQ(whole,
              "keys=" + std::string(2000, 'k') + "\nvolume=70\nwindow_title=" + std::string(300, 't') + "\n");
    const std::size_t runs = test::runs_until_nothing_fails([&](std::size_t n) {
        std::string text;
        failing::fail_nth(n);
        try {
            text = configuration_text(vars);
        } catch (const std::bad_alloc&) {
            text = "raised";
        }
        const bool failed = failing::disarm();
        EXPECT_EQ(test::content_name(text, {{"whole", whole}, {"raised", "raised"}}),
                  failed ? "raised" : "whole")
            << "allocation " << n;
        return failed;
    });
    EXPECT_GT(runs, 3u);
}

} // namespace
} // namespace corvane
