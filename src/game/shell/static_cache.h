#pragma once

namespace corvane::tessera {

// A cache kept in static storage and emptied by an exit callback of the media library
// (see sdl_system). The library's owner may itself be a static object, destroyed after the
// cache at exit: emptying a cache that is already gone does nothing. Tag tells apart
// caches of the same type.
template <typename T, typename Tag> class static_cache {
public:
    // The cache, made on first use.
    static T& get() {
        static holder cache;
        return cache.value;
    }

    static void clear() {
        if (!destroyed)
            get().clear();
    }

private:
    struct holder {
        // Marked before the contents go, so that whatever their destructors call finds the
        // cache gone too.
        ~holder() { destroyed = true; }
        T value;
    };

    // Trivially destructible, so still readable after every destructor of the exit has run.
    static inline bool destroyed = false;
};

} // namespace corvane::tessera
