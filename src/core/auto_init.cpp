/*
 * Holds start-up services in two lists linked through their next fields: pending, ordered by
 * priority on registration, and started. Starting and stopping move services one at a time from
 * one list's head to the other's. Because of this, stopping puts pending back in its original
 * order, and a destroyed service unlinks itself from either list.
 */
#include "core/auto_init.h"

#include "util/log.h"

namespace corvane {

namespace {

// Constant-initialised, so services registered by static initialisers of other units
// always find them ready.
constinit auto_init* pending_head = nullptr;
// Services whose initialize returned, with the last started at the head.
constinit auto_init* started_head = nullptr;

} // namespace

auto_init::auto_init(const char* name, int priority) : priority(priority), name(name) {
    auto_init** link = &pending_head;
    // Stops at the first service of equal or higher priority, so a newcomer goes ahead of its
    // equals: pending 1, 2 plus a new 2 gives 1, new 2, old 2.
    while (*link && (*link)->priority < priority)
        link = &(*link)->next;
    next = *link;
    *link = this;
}

auto_init::~auto_init() {
    // A service that goes away while listed must not stay reachable from the lists.
    for (auto_init** head : {&pending_head, &started_head})
        for (auto_init** link = head; *link; link = &(*link)->next)
            if (*link == this) {
                *link = next;
                break;
            }
}

auto_initializer::auto_initializer() {
    try {
        while (auto_init* service = pending_head) {
            if (service->name)
                log_info("Initializing %s...", service->name);
            service->initialize();
            // A service leaves pending only after its initialize returns, so one that throws stays
            // pending and is not stopped.
            pending_head = service->next;
            service->next = started_head;
            started_head = service;
        }
    } catch (...) {
        stop_all();
        throw;
    }
    log(log_level::info, "All systems initialized.\n");
}

auto_initializer::~auto_initializer() {
    stop_all();
}

void auto_initializer::stop_all() noexcept {
    while (auto_init* service = started_head) {
        if (service->name)
            log_info("Uninitializing %s...", service->name);
        // Because stop_all is noexcept, an uninitialize that throws ends the program.
        service->uninitialize();
        started_head = service->next;
        service->next = pending_head;
        pending_head = service;
    }
    log(log_level::info, "All systems shut down.\n");
}

} // namespace corvane
