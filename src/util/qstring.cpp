/*
 * Interns strings: one shared registry maps each distinct text to a single reference-counted
 * entry, and qstring handles point at entries. intern() finds or creates the entry through the
 * qstring_index, and retain and release adjust counts. The last release deletes the entry, whose
 * destructor removes it from the index. The registry is built on first use and interns every
 * predefined string so that id k names predefined entry k. The entry for the empty text is
 * recorded as empty_entry and is never counted or freed.
 */
#include "util/qstring.h"

#include "interned/predefined_strings.h"
#include "util/log.h"
#include "util/qstring_index.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

namespace corvane {

class qstring_registry {
public:
    // Finds live entries by text; it holds plain pointers and no counts.
    qstring_index index;
    // Position k keeps predefined entry k alive for the whole run.
    std::vector<qstring> predefined;
    // Each new entry takes the next id, so predefined entries get 0, 1, 2 and so on in list order.
    std::int32_t next_id = 0;
};

namespace {

// The empty string's entry, made first and kept by the registry for the whole run. Its
// handles are not counted, so moving a handle (which leaves it holding the empty string)
// touches no shared count.
qstring_impl* empty_entry = nullptr;

void retain(qstring_impl* impl) {
    if (impl != empty_entry)
        impl->count.fetch_add(1);
}

// Until the empty entry exists, empty_entry is null, so entries made before it are counted
// normally.
void release(qstring_impl* impl) {
    if (impl != empty_entry && impl->count.fetch_sub(1) == 1)
        delete impl;
}

void init_static_strings(qstring_registry& registry);

qstring_registry& get_qstring_registry() {
    // The registry is allocated once and never deleted, so handles destroyed at program exit can
    // still remove their entries from its index.
    static qstring_registry* const registry = [] {
        auto* built = new qstring_registry;
        init_static_strings(*built);
        return built;
    }();
    return *registry;
}

// Every interned string needs the registry; making this handle builds it before main.
const qstring static_empty_string;

} // namespace

std::uint64_t qstring_hash(const std::string& text) {
    std::uint64_t h = 0;
    for (const char byte : text) {
        // Each byte is sign-extended first, so 0x80 enters as 0xFFFFFFFFFFFFFF80. For the text "a"
        // the loop runs once with h at 0, giving 0x61 + 0x9E3779B9 = 0x9E377A1A.
        const auto c = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(byte)));
        h ^= c + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h;
}

qstring intern(qstring_registry& registry, const std::string& text) {
    const std::uint64_t hash = qstring_hash(text);
    if (qstring_impl* found = registry.index.find(text, hash)) {
        // A found entry gains one count for the returned handle.
        retain(found);
        return qstring(found);
    }
    auto* entry = new qstring_impl(text, hash);
    entry->count = 1;
    entry->id = registry.next_id++;
    try {
        // If inserting throws, the new entry is deleted; the erase in its destructor finds nothing
        // to remove.
        registry.index.insert(entry);
    } catch (...) {
        delete entry;
        throw;
    }
    // From here on, handles of this entry are not counted.
    if (text.empty())
        empty_entry = entry;
    return qstring(entry);
}

namespace {

void init_static_strings(qstring_registry& registry) {
    log(log_level::info, "Initializing static strings...");
    registry.predefined.reserve(predefined_string_count);
    // Copied, not moved: a moved-from handle needs the empty string, which is built here.
    for (const char* text : predefined_strings) {
        const qstring entry = intern(registry, text);
        registry.predefined.push_back(entry);
    }
}

const qstring& empty_string() {
    // The handle for predefined id 0, made once and copied by qstring().
    static const qstring empty(0);
    return empty;
}

} // namespace

qstring_impl::qstring_impl(const std::string& text, std::uint64_t hash) : text(text), hash(hash) {}
qstring_impl::qstring_impl(std::string&& text, std::uint64_t hash) : text(text), hash(hash) {}
qstring_impl::qstring_impl(const char* text, std::uint64_t hash) : text(text), hash(hash) {}

qstring_impl::~qstring_impl() { get_qstring_registry().index.erase(this); }

qstring::qstring() : qstring(empty_string()) {}

// id must be a valid predefined position; it is not checked.
qstring::qstring(int id) : impl_(get_qstring_registry().predefined[static_cast<std::size_t>(id)].impl_) {
    retain(impl_);
}

qstring::qstring(const std::string& text) : qstring(intern(get_qstring_registry(), text)) {}

qstring::qstring(std::string&& text) : qstring(intern(get_qstring_registry(), text)) {}

qstring::qstring(const char* text) : qstring(text ? qstring(std::string(text)) : qstring()) {}

qstring::qstring(const qstring& other) noexcept : impl_(other.impl_) { retain(impl_); }

// The count moves with the pointer, and the source is left on the uncounted empty entry.
qstring::qstring(qstring&& other) noexcept : impl_(other.impl_) { other.impl_ = empty_entry; }

qstring& qstring::operator=(qstring&& other) noexcept {
    // Swapping passes both counts along untouched; the source then holds the old entry and
    // releases it when destroyed.
    std::swap(impl_, other.impl_);
    return *this;
}

qstring& qstring::operator=(const qstring& other) noexcept {
    // Retaining before releasing keeps self-assignment from freeing the entry.
    retain(other.impl_);
    release(impl_);
    impl_ = other.impl_;
    return *this;
}

qstring::~qstring() { release(impl_); }

bool qstring::empty() const { return impl_ == empty_entry; }

qstring::const_iterator qstring::begin() const {
    return const_iterator(impl_->text.begin(), impl_->text.begin(), impl_->text.end());
}

qstring::const_iterator qstring::end() const {
    return const_iterator(impl_->text.end(), impl_->text.begin(), impl_->text.end());
}

namespace {

void write_quoted(std::ostream& out, std::uint32_t value, char q, bool raw) {
    char escape[16];
    if (value == static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(q)))) {
        out << '\\' << static_cast<char>(value);
    } else if (value == '\\') {
        out << "\\\\";
    } else if (value >= 0x20 && value <= 0x7E) {
        out << static_cast<char>(value);
    } else if (value == '\n') {
        out << "\\n";
    } else {
        const char* format = value <= 0xFF ? (raw ? "\\X%02x" : "\\x%02x") : value <= 0xFFFF ? "\\u%04x" : "\\U%08x";
        std::snprintf(escape, sizeof escape, format, static_cast<unsigned>(value));
        out << escape;
    }
}

} // namespace

qstring qstring::quote(char q, bool raw) const {
    std::ostringstream out;
    out << q;
    const std::string& text = impl_->text;
    if (raw) {
        for (const char byte : text)
            write_quoted(out, static_cast<unsigned char>(byte), q, raw);
    } else {
        for (auto it = text.begin(); it != text.end();)
            write_quoted(out, utf8::next(it, text.end()), q, raw);
    }
    out << q;
    return qstring(out.str());
}

qstring operator+(const qstring& a, const qstring& b) {
    // An empty operand returns the other handle without interning anything.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return qstring(a.str() + b.str());
}

// Joins with an underscore: "a" and "b" give "a_b".
qstring operator-(const qstring& a, const qstring& b) { return qstring(a.str() + "_" + b.str()); }

std::ostream& operator<<(std::ostream& out, const qstring& s) { return out << s.str(); }

} // namespace corvane
