#pragma once

#include <string>

namespace corvane {

// A named setting kept in the per-user "config" file. Declared as a static object, it
// registers itself on construction and leaves the registry on destruction; a concrete
// type parses and prints its own value.
class config_var_base {
public:
    // The name is not copied: it must outlive the variable.
    explicit config_var_base(const char* name);
    config_var_base(const config_var_base&) = delete;
    config_var_base& operator=(const config_var_base&) = delete;
    virtual ~config_var_base();

    virtual std::string to_string() const = 0;
    // A value read from the file.
    virtual void set(const std::string& value) = 0;
    // A value given as name=value on the command line.
    virtual void set_from_command_line(const std::string& value) = 0;

    const char* name() const { return name_; }
    // The variable registered before this one.
    config_var_base* next() const { return next_; }
    // The most recently registered variable, or null.
    static config_var_base* first();

private:
    const char* name_;
    config_var_base* next_;
};

} // namespace corvane
