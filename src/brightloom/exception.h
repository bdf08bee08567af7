#pragma once

#include "util/exception.h"

namespace corvane::brightloom {

// The graphics layer's error; drivers report a failure to open with it.
class exception : public error {
public:
    const char* what() const noexcept override;
};

} // namespace corvane::brightloom
