/*
 * Holds the process-wide play state as static members and implements its simpler services: the
 * view, the object lists, variables, room flags, doors, random numbers and overlay text. Objects
 * sit in two lists sorted by z. add_object inserts into both and tells the collision index where
 * the object landed in the collidable list, while clearing or replacing the lists tells the index
 * of a wholesale change. A file-local flag records whether the lists are known to be ordered, so a
 * loaded game's lists are checked once, lazily, at the next insertion. The view keeps its previous
 * position so drawing can interpolate between update steps.
 */
#include "game/world/game.h"

#include "game/shell/font_cache.h"
#include "game/shell/formatted_text.h"
#include "game/world/collision_index.h"
#include "game/world/entity.h"
#include "game/world/entity_geometry.h"
#include "game/world/level.h"
#include "game/world/mini_map_data.h"
#include "game/world/speech_bubble.h"
#include "util/log.h"

#include <boost/random/mersenne_twister.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace corvane::tessera {

int game::hp = 0;
int game::mhp = 0;
int game::mp = 0;
int game::mmp = 0;
int game::view_x = 0;
int game::view_y = 0;
int game::num_bosses = 0;
const TileMap* game::level_map = nullptr;
mini_map_data game::mini_maps;
std::vector<boost::shared_ptr<speech_bubble>> game::speech_bubbles;

int game::last_view_x = 0;
int game::last_view_y = 0;
std::list<ptr<entity>> game::objects;
std::list<ptr<entity>> game::collidable_objects;
std::shared_ptr<Level> game::level;
ptr<entity> game::player;
std::string game::level_name;
std::map<std::string, std::set<int>> game::level_flags;
std::map<std::string, int> game::variables;
std::set<std::pair<int, int>> game::activated_cells;
std::string game::queued_level;
int game::queued_entry = 0;
std::string game::state_snapshot;
std::string game::save_name;
std::string game::overlay_text;
int game::overlay_timer = 0;
std::unique_ptr<formatted_text> game::overlay_layout;
int game::help_hint_timer = 0;
std::string game::area_name;
bool game::auto_save_disabled = false;
int game::door_counters[door_count] = {};
bool game::game_over = false;
int game::frame = 0;
bool game::snapshot_requested = false;
game::cell_area game::active_area;
game::cell_area game::covered_area;
unsigned game::clear_count = 0;

namespace {

// One generator for the whole run, seeded once and never again.
boost::random::mt11213b& generator() {
    // A fixed seed gives the same sequence in each process, and as a function-local static the
    // engine is built on first use.
    static boost::random::mt11213b engine(5489u);
    return engine;
}

// Whether both object lists are in z order. Adding and removing objects keep them so;
// lists a loaded game hands over come in saved order, which objects of other z values
// may have written, and are checked before the next insertion.
enum class z_order { ordered, unknown, unordered };
// clear_objects sets ordered and objects_replaced sets unknown; only lists_in_z_order turns
// unknown into a verdict.
z_order list_order = z_order::ordered;

bool in_z_order(const std::list<ptr<entity>>& list) {
    return std::is_sorted(list.begin(), list.end(),
                          [](const ptr<entity>& a, const ptr<entity>& b) { return a->get_z() < b->get_z(); });
}

bool lists_in_z_order(const std::list<ptr<entity>>& objects, const std::list<ptr<entity>>& collidable) {
    // The verdict is cached, so unordered lists keep taking the front-scanning insertion until
    // clear_objects resets the flag.
    if (list_order == z_order::unknown)
        list_order = in_z_order(objects) && in_z_order(collidable) ? z_order::ordered : z_order::unordered;
    return list_order == z_order::ordered;
}

// Inserts before the first object of greater z, so equal z keeps the order of adding;
// answers the number of objects before it. In a list in z order that place is found from
// the back, where new objects (missiles, particles) mostly go.
std::size_t insert_by_z(std::list<ptr<entity>>& list, const ptr<entity>& object, bool ordered) {
    const int z = object->get_z();
    // Steps back past each object of greater z; with that count the position is size - 1 -
    // greater. Example: z 1,2,2,5 and new z 2: one step past 5, inserted before it, size 5,
    // position 3.
    if (ordered) {
        auto before = list.end();
        std::size_t greater = 0;
        for (; before != list.begin() && (*std::prev(before))->get_z() > z; --before)
            ++greater;
        list.insert(before, object);
        return list.size() - 1 - greater;
    }
    // Unsorted list: walks from the front and stops at the first greater z. Example: z 3,1,4 and
    // new z 2: 3 is already greater, so it goes first, at position 0.
    std::size_t position = 0;
    auto after = list.begin();
    for (; after != list.end() && (*after)->get_z() <= z; ++after)
        ++position;
    list.insert(after, object);
    return position;
}

} // namespace

bool game::is_running() {
    // True only while there is a player and game_over is unset.
    return player && !game_over;
}

void game::end() {
    state_snapshot.clear();
    clear_objects();
    player = nullptr;
    game_over = true;
}

// Multiplied in 64 bits so that a view far out cannot overflow midway.
game::view game::get_view(int fraction) {
    const auto between = [fraction](int last, int now) {
        // Example: last 10, now 12, fraction 128 gives 2560 + (2*256*128 >> 8) = 2816, which is 11
        // pixels in 1/256 pixel.
        return int(std::int64_t(last) * 256 + (((std::int64_t(now) - last) * 256 * fraction) >> 8));
    };
    return {between(last_view_x, view_x), between(last_view_y, view_y), frame, fraction};
}

void game::set_view(int x, int y) {
    // Setting the last position too makes the next interpolation start at rest instead of sweeping
    // from the old place.
    view_x = last_view_x = x;
    view_y = last_view_y = y;
}

// Wraps like a 32-bit number rather than overflowing, as entity positions do.
void game::move_view(int dx, int dy) {
    view_x = int(unsigned(view_x) + unsigned(dx));
    view_y = int(unsigned(view_y) + unsigned(dy));
}

int game::get_frame() {
    return frame;
}

void game::add_object(ptr<entity> object) {
    // Each list takes the object at its z place; only the collidable list's position goes to the
    // collision index.
    const bool ordered = lists_in_z_order(objects, collidable_objects);
    insert_by_z(objects, object, ordered);
    collision_index::inserted(object, insert_by_z(collidable_objects, object, ordered));
}

void game::clear_objects() {
    // clear_count lets a walk over the lists tell that they were emptied under it; empty lists are
    // in order, so the flag resets.
    ++clear_count;
    objects.clear();
    collidable_objects.clear();
    list_order = z_order::ordered;
    collision_index::list_changed();
}

void game::objects_replaced() {
    // The next add_object checks the handed-over lists before choosing how to insert.
    list_order = z_order::unknown;
    collision_index::list_changed();
}

std::vector<ptr<entity>> game::get_objects() {
    // Dead objects stay in the list but are left out of the copy.
    std::vector<ptr<entity>> alive;
    for (const ptr<entity>& object : objects)
        if (object->alive)
            alive.push_back(object);
    return alive;
}

ptr<entity> game::get_player() {
    return player;
}

std::vector<ptr<entity>> game::get_subpixel_collidable_objects_in(int x0, int y0, int x1, int y1,
                                                                  object_filter keep) {
    std::vector<ptr<entity>> found;
    for (const ptr<entity>& object : collidable_objects)
        if (geometry::in_query(*object, x0, y0, x1, y1, keep))
            found.push_back(object);
    return found;
}

std::vector<ptr<entity>> game::get_collidable_objects_in(int x0, int y0, int x1, int y1) {
    using geometry::query_units;
    return get_subpixel_collidable_objects_in(query_units(x0), query_units(y0), query_units(x1), query_units(y1));
}

int& game::var(const std::string& name) {
    // operator[] creates a missing variable with value 0, so even a read through var adds it.
    return variables[name];
}

int game::var_value(const std::string& name) {
    const auto found = variables.find(name);
    return found == variables.end() ? 0 : found->second;
}

bool game::get_level_flag(int i) {
    // Also creates an empty flag set for the current room when it has none.
    return level_flags[level_name].count(i) != 0;
}

void game::set_level_flag(int i, bool on) {
    std::set<int>& flags = level_flags[level_name];
    if (on)
        flags.insert(i);
    else
        flags.erase(i);
}

void game::clear_level_flags(const std::string& room) {
    level_flags[room.empty() ? level_name : room].clear();
}

bool game::valid_door(int i) {
    if (i >= 0 && i < door_count)
        return true;
    log_error("Invalid door number: %s", i);
    return false;
}

void game::open_door(int i) {
    // The counter starts at door_open_steps, and is_door_open holds while it is above 0.
    if (valid_door(i))
        door_counters[i] = door_open_steps;
}

void game::close_door(int i) {
    if (valid_door(i))
        door_counters[i] = 0;
}

bool game::is_door_open(int i) {
    // Unlike open and close, a bad number here is not logged; it reads as closed.
    return i >= 0 && i < door_count && door_counters[i] > 0;
}

void game::close_all_doors() {
    std::fill(std::begin(door_counters), std::end(door_counters), 0);
}

int game::rand(int n) {
    // Example: n = 6 gives r % 6, so 0 to 5. A negative n is taken as unsigned, and n = 0 returns
    // all 32 bits cast back to int.
    const std::uint32_t r = static_cast<std::uint32_t>(generator()());
    return static_cast<int>(n == 0 ? r : r % static_cast<std::uint32_t>(n));
}

std::shared_ptr<Level> game::get_level() {
    return level;
}

void game::set_level(std::shared_ptr<Level> room) {
    level = std::move(room);
    level_map = level ? level->map : nullptr;
}

void game::queue_level(const std::string& name, int entry) {
    queued_level = name;
    queued_entry = entry;
}

void game::set_overlay_text(const std::string& text, int steps) {
    overlay_text = text;
    overlay_timer = steps;
    // The layout is rebuilt on each call, wrapped at 600 in the 16-point font.
    overlay_layout = std::make_unique<formatted_text>(text, 600, get_font("VeraSeBd.ttf", 16));
}

void game::save_state_snapshot() {
    snapshot_requested = true;
}

void game::draw_objects(const view& v) {
    try {
        for (const ptr<entity>& object : objects)
            if (object->alive)
                object->draw_subpixel_interpolated(v);
    } catch (...) {
        // Logged and rethrown unchanged, so callers still see the exception.
        log_error("Exception in game::draw_objects...");
        throw;
    }
}

// A bubble that closes while drawing leaves the list, so the list is walked by index.
void game::draw_speech_bubbles(const view& v) {
    // size() is read again on each pass, so the loop ends early when the list shrinks.
    for (std::size_t i = 0; i < speech_bubbles.size(); ++i)
        speech_bubbles[i]->draw(v);
}

void game::disable_auto_save() {
    auto_save_disabled = true;
}

void game::enable_auto_save() {
    auto_save_disabled = false;
}

} // namespace corvane::tessera
