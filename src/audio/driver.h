#pragma once

#include <string>
#include <vector>

namespace corvane::audio {

class device_impl;
struct device_settings;

// One entry of the registry of audio drivers, a static object per driver. Each entry goes
// to the front, so the last one registered is found first by name.
class driver {
public:
    using factory_function = device_impl* (*)(const device_settings&);

    driver(factory_function factory, const char* name);
    // Unlinks this entry only.
    ~driver();
    driver(const driver&) = delete;
    driver& operator=(const driver&) = delete;

    // The head of the registry.
    static driver*& first();
    // Exact, case-sensitive name match from the head; null when none.
    static driver* find(const std::string& name);
    static std::vector<driver*> find_all();

    // Opens an output for the settings or throws corvane::error.
    factory_function factory;
    const char* name;
    driver* next;
};

// Registers the built-in driver "sdl" once. The registry's lookups call it and a static
// initialiser calls it before main, so the driver is linked in wherever the registry is.
void register_builtin_drivers();

} // namespace corvane::audio
