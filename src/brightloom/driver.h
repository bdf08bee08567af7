#pragma once

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::brightloom {

class display_impl;
class display_settings;

// One entry of the registry of display drivers, a static object per driver. Each entry
// goes to the front, so the last registered is tried first by name lookups.
class driver {
public:
    using factory_function = display_impl* (*)(const display_settings&);

    driver(factory_function factory, const char* name);
    // Runs at exit and empties the registry.
    ~driver();
    driver(const driver&) = delete;
    driver& operator=(const driver&) = delete;

    static driver* first();
    // Exact, case-sensitive name match from the head; null when none.
    static driver* find(const std::string& name);
    static boost::container::vector<driver*> find_all();

    // Opens a window for the settings or throws brightloom::exception.
    factory_function factory;
    const char* name;
    driver* next;
};

// Registers the built-in drivers, "opengl2" and then "software", once. The registry's
// lookups call it and a static initialiser of the registry calls it before main, so the
// drivers are complete and linked in wherever the registry is used, also from a static
// library.
void register_builtin_drivers();

// The names of every registered driver, head first.
boost::container::vector<std::string> get_drivers();

} // namespace corvane::brightloom
