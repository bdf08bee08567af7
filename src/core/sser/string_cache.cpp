/*
 * Answers texts of up to 32 bytes from a 1024-slot table indexed by their FNV-1a hash. Longer
 * texts, and misses, are interned through a reused buffer.
 */
#include "core/sser/string_cache.h"

namespace corvane::sser {

namespace {

constexpr std::size_t slot_count = 1024;
constexpr std::size_t longest_kept = 32;

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return h;
}

} // namespace

qstring string_cache::intern(std::string_view text) {
    buffer_.assign(text);
    return qstring(buffer_);
}

qstring string_cache::get(std::string_view text) {
    if (text.size() > longest_kept)
        return intern(text);
    if (slots_.empty())
        slots_.resize(slot_count);
    const std::uint64_t h = fnv1a(text);
    slot& s = slots_[(h ^ (h >> 29)) & (slot_count - 1)];
    if (s.hash == h && s.text.str() == text)
        return s.text;
    qstring made = intern(text);
    // A second miss in a row with the same hash gives the text the slot, replacing whatever was
    // there.
    if (s.candidate == h) {
        s.hash = h;
        s.text = made;
    }
    s.candidate = h;
    return made;
}

} // namespace corvane::sser
