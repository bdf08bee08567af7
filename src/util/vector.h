/*
 * Defines a fixed-size arithmetic vector. The general form stores its components in an array, and
 * the two-component specialisation stores named x and y. Every operator is built on componentwise,
 * which copies the left operand and replaces each component with a lambda's result through
 * operator[]. Any element type and size therefore share one implementation.
 */
#pragma once

#include <array>
#include <cstddef>
#include <ostream>

namespace corvane {

// Small fixed-size vector with componentwise arithmetic.
template <typename T, std::size_t N> struct vector {
    // Value-initialised, so a default vector is all zeros.
    std::array<T, N> c{};

    T& operator[](std::size_t i) { return c[i]; }
    const T& operator[](std::size_t i) const { return c[i]; }
    friend bool operator==(const vector&, const vector&) = default;
};

// The two-dimensional form names its components; as a size, x is the width and y the height.
template <typename T> struct vector<T, 2> {
    T x{};
    T y{};

    constexpr vector() = default;
    constexpr vector(T x, T y) : x(x), y(y) {}
    // Explicit, and converts each component with T(...): a double vector (1.7, -1.7) becomes the
    // int vector (1, -1).
    template <typename U> constexpr explicit vector(const vector<U, 2>& other) : x(T(other.x)), y(T(other.y)) {}

    // Any index other than 0 selects y.
    T& operator[](std::size_t i) { return i == 0 ? x : y; }
    const T& operator[](std::size_t i) const { return i == 0 ? x : y; }
    friend constexpr bool operator==(const vector&, const vector&) = default;
};

// a is taken by value and returned, so the caller's operands stay untouched; f receives each
// component and its index.
template <typename T, std::size_t N, typename F> constexpr vector<T, N> componentwise(vector<T, N> a, F f) {
    for (std::size_t i = 0; i < N; ++i)
        a[i] = f(a[i], i);
    return a;
}

template <typename T, std::size_t N> constexpr vector<T, N> operator+(const vector<T, N>& a, const vector<T, N>& b) {
    // The T(...) wrap brings the results of promoted arithmetic back to T, as for short
    // components.
    return componentwise(a, [&](T v, std::size_t i) { return T(v + b[i]); });
}
template <typename T, std::size_t N> constexpr vector<T, N> operator-(const vector<T, N>& a, const vector<T, N>& b) {
    return componentwise(a, [&](T v, std::size_t i) { return T(v - b[i]); });
}
template <typename T, std::size_t N> constexpr vector<T, N> operator-(const vector<T, N>& a) {
    return componentwise(a, [](T v, std::size_t) { return T(-v); });
}
template <typename T, std::size_t N> constexpr vector<T, N> operator*(const vector<T, N>& a, const vector<T, N>& b) {
    return componentwise(a, [&](T v, std::size_t i) { return T(v * b[i]); });
}
template <typename T, std::size_t N> constexpr vector<T, N> operator/(const vector<T, N>& a, const vector<T, N>& b) {
    return componentwise(a, [&](T v, std::size_t i) { return T(v / b[i]); });
}
// T is deduced from both the vector and the scalar, so the scalar must already be of type T: an
// int vector times 2.0 does not match.
template <typename T, std::size_t N> constexpr vector<T, N> operator*(const vector<T, N>& a, const T& s) {
    return componentwise(a, [&](T v, std::size_t) { return T(v * s); });
}
template <typename T, std::size_t N> constexpr vector<T, N> operator*(const T& s, const vector<T, N>& a) {
    return a * s;
}
template <typename T, std::size_t N> constexpr vector<T, N> operator/(const vector<T, N>& a, const T& s) {
    return componentwise(a, [&](T v, std::size_t) { return T(v / s); });
}
template <typename T, std::size_t N> constexpr vector<T, N>& operator+=(vector<T, N>& a, const vector<T, N>& b) {
    return a = a + b;
}
template <typename T, std::size_t N> constexpr vector<T, N>& operator-=(vector<T, N>& a, const vector<T, N>& b) {
    return a = a - b;
}

// Printed as "(x, y)".
template <typename T, std::size_t N> std::ostream& operator<<(std::ostream& out, const vector<T, N>& v) {
    out << '(';
    for (std::size_t i = 0; i < N; ++i)
        out << (i ? ", " : "") << v[i];
    return out << ')';
}

template <typename T> using vector2 = vector<T, 2>;

} // namespace corvane
