#pragma once

// The errors that the game's save loader expects a damaged or foreign record to end in:
// the save stream's own, and the standard runtime error of a missile, particle or item name
// that the game's tables lack. The loader ends the game on them; a fuzz target that loads
// records accepts them alone, so any other error of a load is a finding.
#include "game/actors/item_data.h"
#include "game/actors/missile_data.h"
#include "game/actors/particle_types.h"
#include "game/script/deserializer.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace corvane::fuzz {

// Whether text is what message makes of some name. A name read from a record may hold a
// zero byte, where what() ends: only the text before the name is certain.
inline bool is_text_of(const std::string& text, std::string (*message)(const std::string&)) {
    const std::string marked = message(std::string(1, '\0'));
    return text.starts_with(marked.substr(0, marked.find('\0')));
}

inline bool is_expected_load_error(const std::exception& e) {
    if (dynamic_cast<const tessera::deserializer::error*>(&e))
        return true;
    if (typeid(e) != typeid(std::runtime_error))
        return false;
    for (const auto message : {tessera::illegal_missile_name_text, tessera::illegal_particle_type_text,
                               tessera::illegal_item_name_text})
        if (is_text_of(e.what(), message))
            return true;
    return false;
}

} // namespace corvane::fuzz
