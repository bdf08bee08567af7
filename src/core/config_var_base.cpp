#include "core/config_var_base.h"

namespace corvane {

namespace {

// Constant-initialised, so variables may register from any static initialiser.
constinit config_var_base* registry_head = nullptr;

} // namespace

config_var_base::config_var_base(const char* name) : name_(name), next_(registry_head) {
    registry_head = this;
}

config_var_base::~config_var_base() {
    for (config_var_base** link = &registry_head; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            return;
        }
    }
}

config_var_base* config_var_base::first() {
    return registry_head;
}

} // namespace corvane
