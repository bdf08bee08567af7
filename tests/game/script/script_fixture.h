#pragma once

#include "game/script/compiler.h"
#include "game/script/execution_context.h"
#include "game/script/lexer.h"
#include "game/script/parse_error.h"
#include "game/script/scripting_error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace corvane::test {

using tessera::ExecutionContext;
using tessera::ptr;
using tessera::value;
using tessera::value_vector;

// An object with script attributes: a bare name reads an attribute, "count" tells how many
// arguments it got, and "fail" fails with a runtime error.
class record_object : public tessera::object {
public:
    value call_method(qstring name, const value_vector& args) override {
        if (name.str() == "count")
            return value(static_cast<int>(args.size()));
        if (name.str() == "fail")
            throw std::runtime_error("failed");
        if (const auto found = attributes.find(name.str()); found != attributes.end() && args.empty())
            return found->second;
        return object::call_method(name, args);
    }
    void set_attribute(qstring name, value v) override { attributes[name.str()] = v; }
    std::string to_string() const override { return "<record>"; }

    std::map<std::string, value> attributes;
};

// The built-ins of the test scripts, in id order.
enum builtin : int {
    builtin_count,  // count(...): how many arguments it got
    builtin_trace,  // trace(x): notes x's text and returns x
    builtin_speed,  // speed: a variable
    builtin_one,    // one(x): takes exactly one argument, returns it
    builtin_record, // record(): a new record_object
};

class test_context : public ExecutionContext {
public:
    using ExecutionContext::ExecutionContext;

    value set(int id, value v) override {
        variables[id] = v;
        return v;
    }
    value call(int id, const value_vector& args) override {
        switch (id) {
        case builtin_count:
            return value(static_cast<int>(args.size()));
        case builtin_trace:
            trace += args.at(0).to_string() + " ";
            return args.at(0);
        case builtin_one:
            return args.empty() ? value(0) : args[0];
        case builtin_record:
            return value(ptr<tessera::object>(new record_object));
        default:
            return variables[id];
        }
    }
    value get_global(const std::string& name) override { return globals[name]; }
    value set_global(const std::string& name, value v) override {
        globals[name] = v;
        return v;
    }

    std::map<int, value> variables;
    std::map<std::string, value> globals;
    std::string trace;
};

inline tessera::Compiler make_compiler(bool object_context = false) {
    tessera::Compiler compiler(object_context);
    compiler.add_id("count", false, 0, 1000);
    compiler.add_id("trace", false, 1, 1);
    compiler.add_id("speed", true, 0, 0);
    compiler.add_id("one", false, 1, 1);
    compiler.add_id("record", false, 0, 0);
    compiler.add_implicit_attribute(qstring("hp"));
    return compiler;
}

// Compiles a whole text as one block, as a data reader compiles a block it cut out.
inline tessera::Script compile_text(const tessera::Compiler& compiler, const std::string& text,
                                    const boost::container::vector<qstring>& parameters = {}) {
    boost::container::vector<tessera::token> tokens;
    tessera::lex(text, tokens, "s.txt");
    return compiler(&tokens.front(), &tokens.back(), parameters);
}

// The result of running a text, or the text of what it threw.
struct outcome {
    std::string result;
    std::vector<std::string> log;
};

inline outcome run_text(const std::string& text, test_context* context = nullptr,
                        bool object_context = false) {
    log_capture capture;
    outcome out;
    test_context own;
    test_context& c = context ? *context : own;
    try {
        const tessera::Script script = compile_text(make_compiler(object_context), text);
        out.result = script(c, {}).to_string();
    } catch (const std::exception& e) {
        out.result = std::string("error: ") + e.what();
    }
    out.log = capture.texts(log_level::error);
    return out;
}

} // namespace corvane::test
