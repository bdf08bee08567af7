#pragma once

#include <iosfwd>
#include <map>
#include <string>

namespace corvane {

class config_var_base;

// Every registered variable by name, in byte-wise name order. Of two variables with one
// name, the one registered first.
using configuration_map = std::map<std::string, config_var_base*>;

configuration_map get_configuration();
// Reads "config" in the per-user folder, creates it with the current values when it
// cannot be opened, then applies every name=value command-line argument.
void load_configuration();
// Writes every registered variable to "config" in the per-user folder as name=value lines.
void save_configuration();
void flush_configuration();

enum class setting_source { file, command_line };

// Applies one name=value text to the variable of that name; an unknown name is logged.
// False when the text holds no "=" and so is no setting.
bool apply_setting(const configuration_map& vars, const std::string& text, setting_source source);
// Applies the file lines of a configuration text; lines that are no setting are logged.
void read_configuration(std::istream& in, const configuration_map& vars);
// The file text for the variables: one name=value line each, in name order. Raises when it
// could not be put together whole.
std::string configuration_text(const configuration_map& vars);

} // namespace corvane
