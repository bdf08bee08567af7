/*
 * Saves and restores the running game as one versioned record. write_game_state writes the game
 * globals in a fixed order. read_game_state builds a game_state_record whose constructor reads the
 * same fields in the same order into its own members; fields added in later stream versions are
 * read only when d.version reaches their constant. The constructor also looks up the room, so
 * anything it raises leaves the globals untouched, and apply() then moves every member into them.
 * The writer puts out every field without a version test, so writer and reader must keep one
 * order.
 */
#include "game/world/game_state.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/shell/formatted_text.h"
#include "game/world/actor_services.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/mini_map_data.h"
#include "game/world/speech_bubble.h"

#include <boost/make_shared.hpp>

#include <optional>

namespace corvane::tessera {

namespace {

// The first stream versions that hold each later field of the record.
constexpr int version_with_player = 8;
// Each constant guards one field in read_player or read_later_fields; in a stream below it that
// field is absent and the member keeps its default.
constexpr int version_with_activated_cells = 13;
constexpr int version_with_overlay = 17;
constexpr int version_with_area_name = 18;
constexpr int version_with_mini_map = 19;
constexpr int version_with_speech_bubbles = 20;

// Counts go out unsigned and come back through read_count as int.
void write_count(serializer& s, std::size_t n) {
    s.write_unsigned(n);
}

// A null entity counts as damage and raises, so every entry of objects_ can be dereferenced later
// by read_player and apply.
ptr<entity> read_present_entity(deserializer& d) {
    ptr<entity> e;
    d >> e;
    if (!e)
        throw deserializer::error("missing object in saved game");
    return e;
}

} // namespace

// A game-state record read whole into fresh data, so that a damage found anywhere in it
// leaves the play state untouched; apply() then makes it the running game.
class game_state_record {
public:
    explicit game_state_record(deserializer& d);
    // Moves the members into the game globals, leaving the record's containers moved-from.
    void apply();

private:
    void read_objects(deserializer& d);
    void read_flags(deserializer& d);
    void read_variables(deserializer& d);
    void read_player(deserializer& d);
    void read_later_fields(deserializer& d);
    void fetch_room();

    // Every entry is non-null, as read_present_entity ensures.
    std::list<ptr<entity>> objects_;
    int frame_ = 0;
    int view_x_ = 0, view_y_ = 0;
    Inventory inventory_;
    std::string level_name_;
    std::map<std::string, std::set<int>> level_flags_;
    std::map<std::string, int> variables_;
    // Exactly sixteen counters are read, written and copied into game::door_counters.
    int doors_[16] = {};
    int hp_ = 0, mhp_ = 0, mp_ = 0, mmp_ = 0;
    // After a successful construction this is non-null and a player, as read_player checks.
    ptr<entity> player_;
    std::set<std::pair<int, int>> activated_cells_;
    std::string overlay_text_;
    int overlay_timer_ = 0;
    std::string area_name_;
    mini_map_data mini_map_;
    std::vector<boost::shared_ptr<speech_bubble>> speech_bubbles_;
    // Looked up during construction, so a missing room raises before apply changes anything.
    std::shared_ptr<Level> room_;
};

// The order of reads must match write_game_state step for step; fetch_room comes after level_name_
// is read.
game_state_record::game_state_record(deserializer& d) {
    read_objects(d);
    d >> frame_ >> view_x_ >> view_y_;
    d >> inventory_;
    d >> level_name_;
    read_flags(d);
    read_variables(d);
    for (int& counter : doors_)
        d >> counter;
    d >> hp_ >> mhp_ >> mp_ >> mmp_;
    read_player(d);
    read_later_fields(d);
    fetch_room();
}

void game_state_record::read_objects(deserializer& d) {
    const int count = d.read_count();
    for (int i = 0; i < count; ++i)
        objects_.push_back(read_present_entity(d));
}

// A repeated room name keeps its first entry, since emplace does not overwrite, and repeated flags
// collapse in the set.
void game_state_record::read_flags(deserializer& d) {
    for (int rooms = d.read_count(); rooms > 0; --rooms) {
        const std::string room = d.read_string();
        std::set<int> flags;
        for (int n = d.read_count(); n > 0; --n) {
            int flag = 0;
            d >> flag;
            flags.insert(flag);
        }
        level_flags_.emplace(room, std::move(flags));
    }
}

// A repeated variable name keeps its first value.
void game_state_record::read_variables(deserializer& d) {
    for (int n = d.read_count(); n > 0; --n) {
        const std::string name = d.read_string();
        int v = 0;
        d >> v;
        variables_.emplace(name, v);
    }
}

// Older streams name no player: it is the last player among the objects.
void game_state_record::read_player(deserializer& d) {
    if (d.version >= version_with_player) {
        d >> player_;
    } else {
        // Every player found overwrites the last, so the last wins: with objects A (player), B, C
        // (player) the player is C.
        for (const ptr<entity>& object : objects_)
            if (is_player(*object))
                player_ = object;
    }
    // Both paths end here, so a null or non-player entity raises either way.
    if (!player_ || !is_player(*player_))
        throw deserializer::error("saved game has no player");
}

void game_state_record::read_later_fields(deserializer& d) {
    // Each field is tested on its own: a version 17 stream has activated cells and overlay but no
    // area name, mini-map or speech bubbles.
    if (d.version >= version_with_activated_cells) {
        for (int n = d.read_count(); n > 0; --n) {
            int x = 0, y = 0;
            d >> x >> y;
            activated_cells_.insert({x, y});
        }
    }
    if (d.version >= version_with_overlay)
        d >> overlay_text_ >> overlay_timer_;
    if (d.version >= version_with_area_name)
        d >> area_name_;
    if (d.version >= version_with_mini_map)
        d >> mini_map_;
    if (d.version >= version_with_speech_bubbles)
        for (int n = d.read_count(); n > 0; --n)
            speech_bubbles_.push_back(boost::make_shared<speech_bubble>(d));
}

void game_state_record::fetch_room() {
    // A null room raises here; anything get_level throws also leaves the constructor, and apply
    // never runs.
    room_ = get_level(level_name_);
    if (!room_)
        throw std::runtime_error("Unable to enter level: '" + level_name_ + "'");
}

void game_state_record::apply() {
    // The collidable list is cleared and rebuilt from the new objects alone, so no entity of the
    // old game stays in it.
    game::collidable_objects.clear();
    game::objects = std::move(objects_);
    for (const ptr<entity>& object : game::objects)
        if (object->is_collidable())
            game::collidable_objects.push_back(object);
    game::objects_replaced();
    game::frame = frame_;
    game::set_view(view_x_, view_y_);
    game::get_inventory() = std::move(inventory_);
    game::level_name = std::move(level_name_);
    game::level_flags = std::move(level_flags_);
    game::variables = std::move(variables_);
    std::copy(std::begin(doors_), std::end(doors_), game::door_counters);
    game::hp = hp_;
    game::mhp = mhp_;
    game::mp = mp_;
    game::mmp = mmp_;
    game::player = std::move(player_);
    game::activated_cells = std::move(activated_cells_);
    game::area_name = std::move(area_name_);
    game::mini_maps = std::move(mini_map_);
    game::speech_bubbles = std::move(speech_bubbles_);
    // set_areas_from_view comes after set_view and set_level, since it derives the cell areas from
    // the view.
    game::set_level(std::move(room_));
    game::set_areas_from_view();
    // A room change queued before the load is dropped and game_over cleared, so the loaded game
    // runs.
    game::queued_level.clear();
    game::game_over = false;
    // A nonzero timer goes through set_overlay_text; a zero timer stores the text without showing
    // it and resets the layout.
    if (overlay_timer_ != 0) {
        game::set_overlay_text(overlay_text_, overlay_timer_);
    } else {
        game::overlay_text = std::move(overlay_text_);
        game::overlay_timer = 0;
        game::overlay_layout.reset();
    }
}

// The field order here defines the newest stream layout and must match the record's constructor.
void write_game_state(serializer& s) {
    write_count(s, game::objects.size());
    for (const ptr<entity>& object : game::objects)
        s << object;
    s << game::frame << game::view_x << game::view_y;
    s << game::get_inventory();
    s << game::level_name;
    write_count(s, game::level_flags.size());
    for (const auto& [room, flags] : game::level_flags) {
        s << room;
        write_count(s, flags.size());
        for (const int flag : flags)
            s << flag;
    }
    write_count(s, game::variables.size());
    for (const auto& [name, v] : game::variables)
        s << name << v;
    for (const int counter : game::door_counters)
        s << counter;
    s << game::hp << game::mhp << game::mp << game::mmp;
    s << game::player;
    write_count(s, game::activated_cells.size());
    for (const auto& [x, y] : game::activated_cells)
        s << x << y;
    s << game::overlay_text << game::overlay_timer;
    s << game::area_name;
    s << game::mini_maps;
    write_count(s, game::speech_bubbles.size());
    for (const boost::shared_ptr<speech_bubble>& bubble : game::speech_bubbles)
        bubble->save(s);
}

void read_game_state(deserializer& d) {
    // The temporary is built whole first; if its constructor throws, apply is never reached.
    game_state_record(d).apply();
}

} // namespace corvane::tessera
