/*
 * Initialises libsodium on the first call and keeps the outcome; after a failure, every call
 * throws.
 */
#include "util/sodium.h"

#include "util/exception.h"

#include <sodium.h>

namespace corvane {

void init_sodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        BOOST_THROW_EXCEPTION(error("libsodium could not be initialised."));
}

} // namespace corvane
