#pragma once

#include "core/auto_init.h"

#include <memory>

namespace corvane {

// A start-up service that owns one T: made when the service starts, destroyed when it
// stops, null outside that time.
template <typename T> class auto_init_ptr : public auto_init {
public:
    using auto_init::auto_init;

    void initialize() override { object = std::make_unique<T>(); }
    void uninitialize() override { object.reset(); }

    T* get() const { return object.get(); }
    T* operator->() const { return object.get(); }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    std::unique_ptr<T> object;
};

} // namespace corvane
