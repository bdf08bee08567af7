// Entering rooms and following the player with the view.
#include "game/shell/quit_exception.h"
#include "game/world/actor_services.h"
#include "game/world/entity.h"
#include "game/world/entity_geometry.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"
#include "util/exception.h"
#include "util/log.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::tessera {

namespace {

// Screen sizes in pixels; cells are 32 pixels square.
constexpr int cell_size = 32;
constexpr int screen_width = 640;
constexpr int screen_height = 480;

using geometry::pixel_of;

// floor_div rounds toward minus infinity, so pixel -1 lands in cell -1, not 0.
int cell_of(int pixel) {
    return int(geometry::floor_div(pixel, cell_size));
}

// The view's new coordinate when the player has left the dead zone around the centre.
int follow(int view, int player, int centre, int zone) {
    // With view 0, player 500, centre 320 and zone 80, d is 180, so the view moves to 100 and the
    // player ends at the zone's edge (d = 80).
    const int d = player - view - centre;
    if (d > zone)
        return player - centre - zone;
    if (d < -zone)
        return player - centre + zone;
    return view;
}

int clamp_view(int view, int room_size, int screen) {
    // A room smaller than the screen gives 0.
    return std::min(std::max(view, 0), std::max(0, room_size - screen));
}

} // namespace

void game::leave_level() {
    // The room, then all objects and the player are deactivated; a failure is logged and rethrown
    // before the areas are reset.
    if (level)
        level->deactivate();
    try {
        for (const ptr<entity>& object : objects)
            object->deactivate();
        if (player && player->alive)
            player->deactivate();
    } catch (...) {
        log_error("Exception clearing level...");
        throw;
    }
    covered_area = cell_area();
    active_area = cell_area();
    // The next room starts with no activated cells.
    activated_cells.clear();
}

// Damaged or missing content ends the game rather than the program: false then.
bool game::place_in_level(const std::string& name, int entry) {
    // Stored even when entering fails.
    level_name = name;
    std::shared_ptr<Level> room;
    try {
        room = tessera::get_level(name);
    } catch (const file_not_found&) {
        log_error("Level does not exist: '%s'", name);
        return false;
    } catch (const std::runtime_error& e) {
        corvane::log(log_level::error, e.what());
        return false;
    }
    // set_level runs even with a null room, before the null test.
    set_level(room);
    if (!room) {
        log_error("Unable to enter level: '%s'", name);
        return false;
    }
    close_all_doors();
    // The entry door opens only in a non-overland room and only for an entry within door_count;
    // update_doors counts it down.
    if ((room->flags & Level::overland) == 0 && entry >= 0 && entry < door_count)
        door_counters[entry] = door_open_steps;
    // Activation must place a new player; the old one or none counts as failure.
    const ptr<entity> previous = player;
    reporting_failures([&room, entry] { room->activate(entry); }, [] { log_error("Exception activating level..."); });
    if (!player || player == previous) {
        log_error("No player placed in level: '%s'", name);
        return false;
    }
    return true;
}

void game::enter_level(const std::string& name, int entry) {
    // With no player the new player lands at the screen centre; otherwise it keeps its screen
    // position across the change.
    int offset_x = -screen_width / 2;
    int offset_y = -screen_height / 2;
    if (player) {
        offset_x = view_x - pixel_of(player->x);
        offset_y = view_y - pixel_of(player->y);
    }
    leave_level();
    if (!place_in_level(name, entry)) {
        end();
        return;
    }
    view_x = pixel_of(player->x) + offset_x;
    view_y = pixel_of(player->y) + offset_y;
    fix_view();
    // Set equal to the new view, so the room change counts as no view movement.
    last_view_x = view_x;
    last_view_y = view_y;
}

// End cells are exclusive and clamped to the map: view_x 100 with margin 320 gives cell_of(-220) =
// -7, raised to 0, up to cell_of(1060) = 33.
game::cell_area game::cells_around_view(int margin_x, int margin_y) {
    cell_area a{cell_of(view_x - margin_x), cell_of(view_y - margin_y), cell_of(view_x + screen_width + margin_x),
                cell_of(view_y + screen_height + margin_y)};
    a.x0 = std::max(a.x0, 0);
    a.y0 = std::max(a.y0, 0);
    a.x1 = std::min(a.x1, level_map ? level_map->width : 0);
    a.y1 = std::min(a.y1, level_map ? level_map->height : 0);
    return a;
}

void game::fix_view() {
    if (!player)
        return;
    const int room_width = level_map ? level_map->get_width() : 0;
    const int room_height = level_map ? level_map->get_height() : 0;
    // Dead zones are 80 pixels across and 120 down from the centre, then the view is clamped
    // inside the room.
    view_x = clamp_view(follow(view_x, pixel_of(player->x), screen_width / 2, 80), room_width, screen_width);
    view_y = clamp_view(follow(view_y, pixel_of(player->y), screen_height / 2, 120), room_height, screen_height);

    const cell_area covered = cells_around_view(screen_width / 2, screen_height / 2);
    // Nothing happens when the covered area is empty or unchanged.
    if (covered.empty() || covered == covered_area)
        return;
    for (int y = covered.y0; y < covered.y1; ++y) {
        for (int x = covered.x0; x < covered.x1; ++x) {
            if (!covered_area.empty() && covered_area.contains(x, y))
                continue;
            // Cells with codes below 16 are skipped, and so are already activated cells, so each
            // cell activates once while it stays activated.
            if (level_map->get_code(x, y) < 16 || activated_cells.count({x, y}))
                continue;
            if (level)
                level->activate_tile(x, y);
            activated_cells.insert({x, y});
        }
    }
    covered_area = covered;
    active_area = active_cells();
    // Activated cells outside the active area are forgotten, so coming back activates them again.
    for (auto i = activated_cells.begin(); i != activated_cells.end();)
        i = active_area.contains(i->first, i->second) ? std::next(i) : activated_cells.erase(i);
}

game::cell_area game::active_cells() {
    return cells_around_view(screen_width, screen_height);
}

void game::set_areas_from_view() {
    covered_area = cells_around_view(screen_width / 2, screen_height / 2);
    active_area = active_cells();
}

void game::add_player(int x, int y, int dir) {
    player = create_player(x, y, dir);
    add_object(player);
    player_entered(*player);
}

// Does nothing.
void game::add_overland_player(int, int, int, bool) {}

void game::set_area_name(const std::string& name) {
    // The overlay shows for 100 steps only for a non-empty name that differs from the current one.
    if (!name.empty() && name != area_name)
        set_overlay_text(name, 100);
    area_name = name;
}

} // namespace corvane::tessera
