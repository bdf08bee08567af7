/*
 * Interns short texts through a 1024-slot table indexed by a hash of their bytes; a slot keeps
 * only the last text that landed in it.
 */
#include "core/recent_qstrings.h"

#include <cstdint>
#include <string>

namespace corvane {

qstring recent_qstrings::get(std::string_view text) {
    constexpr std::size_t slot_count = 1024;
    constexpr std::size_t longest_kept = 32;
    if (text.size() > longest_kept)
        return qstring(std::string(text));
    if (slots_.empty())
        slots_.resize(slot_count);
    std::uint64_t h = 14695981039346656037u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    // Folding the high bits down before masking with 1023 lets them affect which slot is chosen.
    qstring& slot = slots_[(h ^ (h >> 29)) & (slot_count - 1)];
    if (slot.str() != text)
        slot = qstring(std::string(text));
    return slot;
}

} // namespace corvane
