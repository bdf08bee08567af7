#pragma once

#include "game/actors/particle_type.h"

#include <map>
#include <string>

namespace corvane::tessera {

// The particle kinds by name, read once from "particles.txt" and never changed, so a
// particle may keep a plain reference to its kind.
class particle_types {
public:
    // Reads "particles.txt" from the data files; its read failure passes on.
    particle_types();
    // Reads the text of a particle file.
    explicit particle_types(const std::string& text);

    // An unknown name throws std::runtime_error with illegal_particle_type_text(name).
    const particle_type& get(const std::string& name) const;

    std::map<std::string, particle_type> types;

private:
    void read(const std::string& text);
    static void read_property(particle_type& type, const std::string& key, token_scanner& line);
};

// The game's table, built on first use.
const particle_type& get_particle_type(const std::string& name);
// "Illegal particle type: '<name>'".
std::string illegal_particle_type_text(const std::string& name);

} // namespace corvane::tessera
