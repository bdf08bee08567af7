#pragma once

#include <stdexcept>
#include <string>

namespace corvane::tessera {

// A script misused a value or an object; carries only its text.
class scripting_error : public std::runtime_error {
public:
    explicit scripting_error(const std::string& message = "Scripting error") : std::runtime_error(message) {}
};

} // namespace corvane::tessera
