#pragma once

#include "util/qstring.h"

#include <boost/optional/optional.hpp>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane {

// Long options ("--name", "--name=value"), positional arguments, and both in order.
struct parsed_command_line {
    std::unordered_map<qstring, std::vector<boost::optional<qstring>>> options;
    std::vector<qstring> positional;
    std::vector<std::pair<qstring, qstring>> split;
};

// Parses an argument list whose first entry is the program path. A lone "-" ends the
// options and is recorded nowhere.
parsed_command_line parse_command_line(const std::vector<std::string>& args);

// Stores the process's arguments as given; nothing is copied yet.
void init_command_line(int argc, char** argv);

// All arguments, the program path first. Filled from the stored command line on the
// first call that finds it empty, then fixed for the run.
const std::vector<std::string>& get_command_line_args();

// The parsed form, built once on first use: "--name" and "--name=value" are options,
// a lone "-" ends the options, everything else is positional.
const std::vector<qstring>& get_positional_command_line_args();
const std::vector<boost::optional<qstring>>& get_command_line_option_values(const qstring& name);
const std::vector<std::pair<qstring, qstring>>& get_split_command_line_args();

} // namespace corvane
