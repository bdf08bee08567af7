#include "core/config_var_base.h"
#include "core/configuration.h"

#include "support/allocation_sweep.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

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
    ASSERT_EQ(configuration_text(vars),
              "keys=" + std::string(2000, 'k') + "\nvolume=70\nwindow_title=" + std::string(300, 't') + "\n");
    EXPECT_GT(test::runs_of_a_whole_or_raising_build([&] { return configuration_text(vars); }), 3u);
}

} // namespace
} // namespace corvane
