/*
 * Keeps the table of built-in names and implicit attributes, and compiles token ranges into
 * Scripts against it. add_id gives each name an id in the order of adding, and get_id checks a
 * name, its assignability and its argument count. operator() builds a parsing context that holds
 * this compiler, enters the parameters as locals, parses the body, then logs every local never
 * assigned.
 */
#include "game/script/compiler.h"

#include "game/script/parse_error.h"
#include "game/script/parser.h"
#include "util/log.h"

namespace corvane::tessera {

int Compiler::add_id(const std::string& name, bool is_variable, int min_args, int max_args) {
    // A duplicate keeps its first id and flags, and the log is the only sign of it.
    if (const auto found = symbols_.find(name); found != symbols_.end()) {
        log(log_level::error, "Symbol '%s' multiply added to symbol table.", name);
        return found->second.id;
    }
    // The id is the name's index in names_, so names()[id] gives the name back; for example, the
    // third name added gets id 2.
    const int id = static_cast<int>(names_.size());
    names_.push_back(name);
    symbols_.emplace(name, symbol_info{id, is_variable, min_args, max_args});
    return id;
}

int Compiler::get_id(const std::string& name, bool is_assignment, int argument_count,
                     bool missing_allowed) const {
    const auto found = symbols_.find(name);
    if (found == symbols_.end()) {
        if (missing_allowed)
            return -1;
        throw parse_error("Illegal symbol:  '" + name + "'");
    }
    const symbol_info& symbol = found->second;
    if (is_assignment && !symbol.is_variable)
        throw parse_error("'" + name + "' cannot be assigned to");
    // A wrong count is only logged, and the id is still returned.
    if (argument_count != -1 && (argument_count < symbol.min_args || argument_count > symbol.max_args))
        log(log_level::error, "Invalid number of arguments for '" + name + "'");
    return symbol.id;
}

void Compiler::add_implicit_attribute(qstring name) {
    implicit_attributes_.insert(std::move(name));
}

bool Compiler::is_implicit_attribute(qstring name) const {
    return implicit_attributes_.count(name) != 0;
}

Script Compiler::operator()(token_iterator first, token_iterator end,
                            const boost::container::vector<qstring>& parameters) const {
    ParsingContext context(token_scanner(first, end), *this);
    // Parameters take the first local positions and count as assigned, so they never draw the
    // unassigned warning.
    for (const qstring& parameter : parameters)
        context.locals.push_back({parameter.str(), true});
    code_ptr body = parse_statements(context);
    for (const local_info& local : context.locals) {
        if (!local.assigned)
            log(log_level::error, "Unassigned local var: '%s'", local.name);
    }
    // The local count includes the parameters.
    return Script(std::move(body), static_cast<int>(parameters.size()),
                  static_cast<int>(context.locals.size()));
}

} // namespace corvane::tessera
