#include "core/configuration.h"

#include "core/config_var_base.h"
#include "core/user_dir.h"
#include "util/command_line.h"
#include "util/exception.h"
#include "util/fs/file_stream.h"
#include "util/fs/path.h"
#include "util/log.h"

#include <istream>

namespace corvane {

namespace {

fs::path config_path() {
    fs::path file = get_user_path();
    file /= "config";
    return file;
}

} // namespace

configuration_map get_configuration() {
    configuration_map vars;
    for (config_var_base* var = config_var_base::first(); var; var = var->next())
        vars[var->name()] = var;
    return vars;
}

bool apply_setting(const configuration_map& vars, const std::string& text, setting_source source) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    const auto found = vars.find(name);
    if (found == vars.end())
        log_warning("Unrecognized config variable: '%s'", name);
    else if (source == setting_source::file)
        found->second->set(value);
    else
        found->second->set_from_command_line(value);
    return true;
}

void read_configuration(std::istream& in, const configuration_map& vars) {
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && !apply_setting(vars, line, setting_source::file))
            log_warning("Illegal line in config file: '%s'", line);
    }
}

// Put together by plain appends, which raise when memory runs out: a formatter's stream
// would keep what fitted, and a cut text would be written as the whole configuration.
std::string configuration_text(const configuration_map& vars) {
    std::string text;
    for (const auto& [name, var] : vars)
        text += name + "=" + var->to_string() + "\n";
    return text;
}

void load_configuration() {
    const configuration_map vars = get_configuration();
    bool opened = false;
    {
        fs::ifile_stream in(config_path());
        opened = in.streambuf() != nullptr;
        read_configuration(in, vars);
    }
    if (!opened)
        save_configuration();
    for (const std::string& arg : get_command_line_args())
        apply_setting(vars, arg, setting_source::command_line);
}

void save_configuration() {
    log(log_level::debug, "Saving configuration...");
    // Every value is printed before anything is written, so a variable that fails to print
    // leaves the old file whole; the archive's write replaces the file only once the new
    // text is complete on disk, and logs a failure.
    const std::string text = configuration_text(get_configuration());
    log(log_level::debug, "Really saving configuration...");
    try {
        config_path().write_now(text);
    } catch (const exception&) {
        log_error("Failed to save configuration.");
        log_current_exception();
    }
}

void flush_configuration() {}

} // namespace corvane
