#pragma once

#include <boost/operators.hpp>
#include <utf8.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace corvane {

class qstring_registry;

// One registry entry: made only by interning, destroyed by its last handle.
class qstring_impl {
public:
    qstring_impl(const std::string& text, std::uint64_t hash);
    qstring_impl(std::string&& text, std::uint64_t hash);
    qstring_impl(const char* text, std::uint64_t hash);
    ~qstring_impl();
    qstring_impl(const qstring_impl&) = delete;
    qstring_impl& operator=(const qstring_impl&) = delete;

    std::atomic<std::int32_t> count{0};
    const std::string text;
    const std::uint64_t hash;
    std::int32_t id = 0;
};

// Interned, immutable string: equal texts share one entry, so equality is identity.
// Predefined entries have fixed ids (see interned/predefined_strings.h).
class qstring : boost::totally_ordered1<qstring> {
public:
    using const_iterator = utf8::iterator<std::string::const_iterator>;

    qstring();
    explicit qstring(int id);
    qstring(const std::string& text);
    qstring(std::string&& text);
    qstring(const char* text);
    qstring(const qstring& other) noexcept;
    // The moved-from handle holds the empty string (or, after assignment, the old text).
    qstring(qstring&& other) noexcept;
    qstring& operator=(const qstring& other) noexcept;
    qstring& operator=(qstring&& other) noexcept;
    ~qstring();

    const std::string& str() const { return impl_->text; }
    operator const std::string&() const { return impl_->text; }
    std::size_t size() const { return impl_->text.size(); }
    char operator[](std::size_t index) const { return impl_->text[index]; }
    std::uint64_t hash() const { return impl_->hash; }
    int id() const { return impl_->id; }
    bool empty() const;

    // Validating UTF-8 code-point iterators over the text.
    const_iterator begin() const;
    const_iterator end() const;

    // The text between two q characters with escapes: bytes when raw, else code points.
    qstring quote(char q, bool raw) const;

    friend bool operator==(const qstring& a, const qstring& b) { return a.impl_ == b.impl_; }
    friend bool operator<(const qstring& a, const qstring& b) {
        return a.impl_ != b.impl_ && a.impl_->text < b.impl_->text;
    }

private:
    friend qstring intern(qstring_registry& registry, const std::string& text);
    explicit qstring(qstring_impl* impl) noexcept : impl_(impl) {}

    qstring_impl* impl_;
};

qstring operator+(const qstring& a, const qstring& b);
qstring operator-(const qstring& a, const qstring& b);
std::ostream& operator<<(std::ostream& out, const qstring& s);

inline std::size_t hash_value(const qstring& s) { return static_cast<std::size_t>(s.hash()); }

// The hash every qstring entry stores.
std::uint64_t qstring_hash(const std::string& text);

} // namespace corvane

template <> struct std::hash<corvane::qstring> {
    std::size_t operator()(const corvane::qstring& s) const noexcept { return corvane::hash_value(s); }
};
