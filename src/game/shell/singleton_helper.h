#pragma once

#include <memory>

namespace corvane::tessera {

// The single lazily made instance of a data holder: built on first use and released with
// the program's static data, or earlier by whoever holds the last other reference. A
// constructor that throws leaves no instance, so the next use tries again.
template <typename T> class singleton_helper {
public:
    static std::shared_ptr<T> get() {
        std::shared_ptr<T>& held = instance();
        if (!held)
            held = std::make_shared<T>();
        return held;
    }

    // Drops the instance; the next use builds a new one. Holders of the old one keep it.
    static void reset() { instance().reset(); }

private:
    static std::shared_ptr<T>& instance() {
        static std::shared_ptr<T> held;
        return held;
    }
};

} // namespace corvane::tessera
