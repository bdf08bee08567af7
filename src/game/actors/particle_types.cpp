/*
 * Reads the particle data file into a map of particle kinds keyed by name. Each named block in the
 * file becomes one particle_type built from its property lines. The fade ages are derived once all
 * of a block's properties are read. Lookups by name throw on an unknown kind, and
 * get_particle_type goes through a single shared table.
 */
#include "game/actors/particle_types.h"

#include "game/actors/data_file_reader.h"
#include "game/shell/data_files.h"
#include "game/shell/singleton_helper.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace corvane::tessera {

namespace {
const char* const particles_file = "particles.txt";
}

// Every stage starts within the lifetime: a negative fade never shows, a fade longer than
// the lifetime shows from the start.
void particle_type::compute_fade() {
    // With frames 30, a fade of 45 starts at age 0 because 30 - 45 clamps to 0. A fade of -6 puts
    // every stage at 30 or beyond, an age the particle never reaches.
    const std::int64_t last = std::max(frames, 0);
    const auto steps_before_end = [this, last](std::int64_t steps) {
        return int(std::clamp(std::int64_t(frames) - steps, std::int64_t(0), last));
    };
    fade_quarter = steps_before_end(std::int64_t(fade_frames) / 3);
    fade_half = steps_before_end(2 * std::int64_t(fade_frames) / 3);
    fade_start = steps_before_end(fade_frames);
}

particle_types::particle_types() : particle_types(data_files.read(particles_file)) {}

particle_types::particle_types(const std::string& text) { read(text); }

void particle_types::read(const std::string& text) {
    const data_file_reader reader("particle", "Duplicate particle name",
                                  [this](const std::string& name) { return types.count(name) != 0; });
    reader.read(text, particles_file, [this](const std::string& name, token_scanner& block) {
        particle_type type;
        type.name = name;
        data_file_reader::read_properties(
            block, [&type](const std::string& key, token_scanner& line) { read_property(type, key, line); });
        // This runs after the whole block is read, because frames and fade_frames may come in any
        // order.
        type.compute_fade();
        types.emplace(name, std::move(type));
    });
}

void particle_types::read_property(particle_type& type, const std::string& key, token_scanner& line) {
    if (key == "appearance") {
        type.appearance = TileSequenceId(line);
    } else {
        int* const fields[] = {&type.frames, &type.fade_frames, &type.gravity, &type.friction, &type.z, &type.bounce};
        // Each key pairs with the field at the same index of fields.
        const char* const keys[] = {"frames", "fade_frames", "gravity", "friction", "z", "bounce"};
        int* field = nullptr;
        for (std::size_t i = 0; i < std::size(keys); ++i)
            if (key == keys[i])
                field = fields[i];
        if (!field)
            line.raise("Illegal particle_property: '" + key + "'");
        *field = line.accept_int();
    }
    // Every property line has to end right after its value.
    line.accept_newline();
}

// Entries are never removed, so a returned reference stays valid for the table's lifetime.
const particle_type& particle_types::get(const std::string& name) const {
    const auto found = types.find(name);
    if (found == types.end())
        throw std::runtime_error(illegal_particle_type_text(name));
    return found->second;
}

const particle_type& get_particle_type(const std::string& name) {
    return singleton_helper<particle_types>::get()->get(name);
}

std::string illegal_particle_type_text(const std::string& name) { return "Illegal particle type: '" + name + "'"; }

} // namespace corvane::tessera
