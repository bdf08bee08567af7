/*
 * Keeps the audio driver registry as a singly linked list through each driver's next, headed by a
 * file-level pointer. Constructors push to the front and destructors unlink. The built-in drivers
 * register during static initialisation and again on each lookup.
 */
#include "audio/driver.h"

namespace corvane::audio {

namespace {

driver* head = nullptr;

const bool builtin_registered = (register_builtin_drivers(), true);

} // namespace

driver::driver(factory_function factory, const char* name) : factory(factory), name(name), next(head) {
    head = this;
}

driver::~driver() {
    // Walks the links themselves, so removing the head and removing an inner entry take the same
    // step.
    for (driver** link = &head; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            return;
        }
    }
}

driver*& driver::first() {
    register_builtin_drivers();
    return head;
}

driver* driver::find(const std::string& name) {
    for (driver* d = first(); d; d = d->next)
        if (name == d->name)
            return d;
    return nullptr;
}

std::vector<driver*> driver::find_all() {
    std::vector<driver*> all;
    for (driver* d = first(); d; d = d->next)
        all.push_back(d);
    return all;
}

} // namespace corvane::audio
