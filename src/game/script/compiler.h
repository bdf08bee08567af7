#pragma once

#include "game/script/script.h"
#include "game/script/token_scanner.h"
#include "util/qstring.h"

#include <boost/container/vector.hpp>

#include <map>
#include <set>
#include <string>

namespace corvane::tessera {

// A built-in function or variable; only variables can be assigned. Functions that take
// any number of arguments use 1000 as their maximum.
struct symbol_info {
    int id;
    bool is_variable;
    int min_args;
    int max_args;
};

// Turns blocks of tokens into Scripts against a table of built-ins and implicit attributes.
// Fill the tables first, then compile.
class Compiler {
public:
    // With object_context, scripts run with a self object and may use "self" and "@" names.
    explicit Compiler(bool object_context = false) : object_context_(object_context) {}

    // Ids count from 0 in the order of adding; the execution context dispatches on them.
    int add_id(const std::string& name, bool is_variable, int min_args, int max_args);
    // -1 for an unknown name when missing_allowed; argument_count -1 skips the count check.
    int get_id(const std::string& name, bool is_assignment, int argument_count, bool missing_allowed) const;
    void add_implicit_attribute(qstring name);
    bool is_implicit_attribute(qstring name) const;

    // Compiles a block, as accept_block gives it, whose first locals are the parameters.
    Script operator()(token_iterator first, token_iterator end,
                      const boost::container::vector<qstring>& parameters) const;

    bool object_context() const { return object_context_; }
    const boost::container::vector<std::string>& names() const { return names_; }

private:
    std::map<std::string, symbol_info> symbols_;
    std::set<qstring> implicit_attributes_;
    boost::container::vector<std::string> names_;
    bool object_context_;
};

} // namespace corvane::tessera
