// Reads arbitrary bytes as a configuration file and checks that every value set is one
// line's text after its first "=", and that the file written for the values read back
// gives the same values without a message.
#include "core/config_var_base.h"
#include "core/configuration.h"
#include "util/logger.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using corvane::fuzz::expect;

using namespace corvane;

namespace {

class text_var : public config_var_base {
public:
    explicit text_var(const char* name) : config_var_base(name) {}

    std::string to_string() const override { return value; }
    void set(const std::string& v) override { value = v; }
    void set_from_command_line(const std::string& v) override { value = v; }

    std::string value;
};

class message_counter : public logger {
public:
    message_counter() { set_ready(true); }
    ~message_counter() override { set_ready(false); }
    void log(log_level, const std::string&) override { ++count; }

    int count = 0;
};

// Whether the text holds the line, ended by a line feed, by a carriage return and a line
// feed, or by the end of the text.
bool is_line(const std::string& text, const std::string& line) {
    const std::string lines = "\n" + text + "\n";
    return lines.find("\n" + line + "\n") != std::string::npos ||
           lines.find("\n" + line + "\r\n") != std::string::npos;
}

text_var vars[] = {text_var("alpha"), text_var("beta"), text_var("Gamma"), text_var("")};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Unknown names and illegal lines are logged; keep the log's standard-error copy quiet.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const configuration_map map = get_configuration();
    for (text_var& var : vars)
        var.value = "unset";
    std::istringstream file(text);
    read_configuration(file, map);

    std::vector<std::string> read;
    for (const text_var& var : vars) {
        if (var.value != "unset")
            expect(is_line(text, std::string(var.name()) + "=" + var.value));
        read.push_back(var.value);
    }

    // A final carriage return of a value is taken for part of the line end.
    const message_counter messages;
    std::istringstream saved(configuration_text(map));
    read_configuration(saved, map);
    expect(messages.count == 0);
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i].empty() || read[i].back() != '\r')
            expect(vars[i].value == read[i]);
    return 0;
}
