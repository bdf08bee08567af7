/*
 * Keeps the raw argv handed over at startup, copies it into strings on demand, and parses it once
 * into long options, positional arguments and an ordered list of both. init_command_line must run
 * before the first query of the parsed form, since that form is built once from whatever arguments
 * exist at that moment.
 */
#include "util/command_line.h"


namespace corvane {

namespace {

int stored_argc = 0;
char** stored_argv = nullptr;

const parsed_command_line& parsed() {
    // Allocated and never freed, so it stays valid during static destruction.
    static const parsed_command_line* const instance = new parsed_command_line(parse_command_line(get_command_line_args()));
    return *instance;
}

} // namespace

parsed_command_line parse_command_line(const std::vector<std::string>& args) {
    parsed_command_line parsed;
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options_ended && arg.size() >= 2 && arg.compare(0, 2, "--") == 0) {
            const std::size_t equals = arg.find('=');
            // For "--size=3" equals is 6, giving the name "size" and the value "3"; a bare "--"
            // gives an empty name and no value.
            const qstring name(arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
            boost::optional<qstring> value;
            if (equals != std::string::npos)
                value = qstring(arg.substr(equals + 1));
            parsed.options[name].push_back(value);
            // An option without a value appears here with an empty value, whereas options records
            // it as an empty optional.
            parsed.split.emplace_back(name, value.value_or(qstring()));
        } else if (!options_ended && arg == "-") {
            options_ended = true;
        } else {
            parsed.split.emplace_back(qstring(), qstring(arg));
            parsed.positional.emplace_back(arg);
        }
    }
    return parsed;
}

void init_command_line(int argc, char** argv) {
    stored_argc = argc;
    stored_argv = argv;
}

const std::vector<std::string>& get_command_line_args() {
    static auto* const args = new std::vector<std::string>;
    if (args->empty() && stored_argv) {
        for (int i = 0; i < stored_argc; ++i)
            args->emplace_back(stored_argv[i]);
    }
    return *args;
}

const std::vector<qstring>& get_positional_command_line_args() { return parsed().positional; }

const std::vector<boost::optional<qstring>>& get_command_line_option_values(const qstring& name) {
    static const std::vector<boost::optional<qstring>> none;
    const auto& options = parsed().options;
    const auto found = options.find(name);
    return found == options.end() ? none : found->second;
}

const std::vector<std::pair<qstring, qstring>>& get_split_command_line_args() { return parsed().split; }

} // namespace corvane
