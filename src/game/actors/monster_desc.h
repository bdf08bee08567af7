#pragma once

#include "game/script/script.h"
#include "game/world/tile_sequence_id.h"

#include <boost/container/vector.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace corvane::tessera {

class Sound;

// The events a monster file gives script blocks for, numbered as the blocks are stored.
namespace monster_event {
enum : int { update, init, death, draw, interact, damage, enter_state, leave_state, notify, count };
} // namespace monster_event

// The flag bits of a monster state.
namespace monster_flag {
inline constexpr unsigned solid = 0x1;
inline constexpr unsigned ceiling_crawler = 0x2;
inline constexpr unsigned ethereal = 0x4;
inline constexpr unsigned damage_all = 0x8;
inline constexpr unsigned no_fall = 0x10;
inline constexpr unsigned no_freeze = 0x20;
inline constexpr unsigned no_leave = 0x40;
inline constexpr unsigned no_chill = 0x80;
inline constexpr unsigned no_blood = 0x100;
inline constexpr unsigned custom_death = 0x200;
inline constexpr unsigned always_active = 0x400;
inline constexpr unsigned boss = 0x800;
} // namespace monster_flag

// One layer of a monster's look: a tile placed in pixels inside its visual box.
struct appearance_frame {
    TileSequenceId sequence;
    int x = 0;
    int y = 0;
};

// How a monster looks, moves, fights and reacts in one state; a state block of the file
// starts as a copy of the block around it and overrides it line by line.
class MonsterStateDesc {
public:
    static constexpr int default_alignment = 2;

    // Empty for the base description.
    boost::shared_ptr<MonsterStateDesc> parent;
    std::int32_t depth = 0;
    boost::container::vector<appearance_frame> appearance;
    // Indexed by monster_event; a script without a body means no block.
    std::array<Script, monster_event::count> events;
    std::uint16_t flags = 0;
    std::int32_t touch_damage = 0;
    std::int32_t touch_damage_type = 3;
    std::uint64_t immune = 0;
    std::uint64_t resist = 0;
    std::uint64_t vulnerable = 0;
    std::int32_t width = 32;
    std::int32_t height = 32;
    std::int32_t x_offset = 16;
    std::int32_t y_offset = 16;
    std::int32_t corner_cutoff = 0;
    std::int32_t speech_offset_x = 0;
    std::int32_t speech_offset_y = 0;
    boost::shared_ptr<Sound> music;
    std::int32_t alignment = default_alignment;
    // 0 "gib", 1 "acid_gib".
    std::int32_t splatter = 0;

    bool has_event(int event) const { return bool(events[std::size_t(event)].body()); }
    bool has_flag(unsigned flag) const { return (flags & flag) != 0; }
};

// A kind of monster as its file describes it: sixteen states, all set once read.
class MonsterDesc {
public:
    static constexpr int state_count = 16;
    static constexpr int death_state = 15;

    bool has_death_state = false;
    std::array<boost::shared_ptr<MonsterStateDesc>, state_count> states;
    std::int32_t z = 16;
    std::string name;
};

// The kind read from "monsters/<name>.txt" on its first request and kept for the run. A
// file that cannot be read raises the file layer's error and nothing is kept, so a later
// request tries again.
const MonsterDesc& get_monster_desc(const std::string& name);
// Forgets every kind read so far, so the next request reads its file again. Monsters of a
// forgotten kind must be gone by then: they refer to it.
void unload_monster_descs();

// Reads "monsters/<name>.txt" into out.
void load_monster_desc(MonsterDesc& out, const std::string& name);

// Reads a monster file's text into out. Faults are logged at err and reading goes on with
// the next line, so every state of out is set afterwards.
void read_monster_desc(MonsterDesc& out, const std::string& name, const std::string& text,
                       const std::string& file_name);

} // namespace corvane::tessera
