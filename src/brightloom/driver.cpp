/*
 * Keeps the display drivers in a singly linked list of static objects. Each constructor pushes its
 * object onto a file-scope head. Every lookup first calls register_builtin_drivers, so the
 * built-in entries are present whatever order static objects start in.
 */
#include "brightloom/driver.h"

namespace corvane::brightloom {

namespace {

// A constant null initialiser takes effect before any dynamic initialisation, so drivers
// constructed early still find a valid head.
driver* head = nullptr;

// Evaluated during this file's static initialisation, so registration happens before main even
// when no lookup runs.
const bool builtin_registered = (register_builtin_drivers(), true);

} // namespace

driver::driver(factory_function factory, const char* name) : factory(factory), name(name), next(head) {
    head = this;
}

driver::~driver() {
    head = nullptr;
}

driver* driver::first() {
    register_builtin_drivers();
    return head;
}

driver* driver::find(const std::string& name) {
    register_builtin_drivers();
    // The scan starts at the head and stops at the first match, so the newest entry of a given
    // name wins.
    for (driver* d = head; d; d = d->next)
        if (name == d->name)
            return d;
    return nullptr;
}

boost::container::vector<driver*> driver::find_all() {
    register_builtin_drivers();
    boost::container::vector<driver*> all;
    for (driver* d = head; d; d = d->next)
        all.push_back(d);
    return all;
}

boost::container::vector<std::string> get_drivers() {
    boost::container::vector<std::string> names;
    // Names come back in registry order, head first, copied into strings.
    for (const driver* d : driver::find_all())
        names.emplace_back(d->name);
    return names;
}

} // namespace corvane::brightloom
