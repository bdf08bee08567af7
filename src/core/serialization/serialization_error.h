#pragma once

#include "util/exception.h"

namespace corvane {

// An object graph that cannot be written.
class serialization_error : public data_error {
public:
    using data_error::data_error;
};

} // namespace corvane
