#pragma once

#include <utility>

namespace corvane::tessera {

// A function object that always gives the same value, for menu texts that never change.
template <typename T>
class constant_function {
public:
    explicit constant_function(T value) : value(std::move(value)) {}
    T operator()() const { return value; }

private:
    T value;
};

} // namespace corvane::tessera
