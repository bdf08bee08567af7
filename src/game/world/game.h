#pragma once

#include "game/script/ptr.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane::tessera {

class deserializer;
class entity;
class formatted_text;
class Inventory;
class Level;
class mini_map_data;
class Sound;
class speech_bubble;
class TileMap;
class TileSequenceId;
class game_state_record;
class serializer;
struct game_access;
struct game_session;
struct game_step;

// The play state of the one game a process runs: the room, its objects, the player, the
// game variables, room flags and doors, the view and the random generator. It lives for
// the whole process and is not torn down between games.
class game {
public:
    // What every drawing call is given: the screen's top-left in 1/256 pixel, the frame
    // counter and how far drawing is between two update steps (0 to 256).
    struct view {
        int x = 0;
        int y = 0;
        int frame = 0;
        int fraction = 0;
    };

    static int hp, mhp, mp, mmp;
    static int view_x, view_y;
    static int num_bosses;
    static const TileMap* level_map;
    static mini_map_data mini_maps;
    static std::vector<boost::shared_ptr<speech_bubble>> speech_bubbles;
    // Updates each bubble of a copy of the list that is still in the list when its turn
    // comes, so bubbles may close (leave the list) or clear it while the list is updated.
    static void update_speech_bubbles();
    static void draw_speech_bubbles(const view& v);

    static bool is_running();
    static void end();
    // The start menu: the saved games and "New Game", which may start a session.
    static void start();
    // Starts from the save file named on the command line.
    static void start(const std::string& file_name);
    // Runs the started session until it ends.
    static void run();
    // The menu that deletes a saved game.
    static void erase_saved_games();
    // Whether the game user folder holds a save game (or the backup of one).
    static bool has_saved_games();
    // Deletes a save game and its backup.
    static void erase_saved_game(const std::string& name);
    // Writes the running game to its save file; false when nothing was saved. Never
    // raises: a failure is logged. A dead player's game is saved as it was at the last
    // snapshot.
    static bool auto_save();
    // Restores the running game from the last snapshot; the stream's errors pass on.
    static void load_state_snapshot();
    // One update step and one picture of the running game.
    static void update();
    static void draw(const view& v);
    // A status bar length + 17 pixels wide of tile set "status_bars"; kind 0 is health,
    // 1 mana.
    static void draw_status_bar(int x, int y, int kind, bool right_aligned, int length, int fill);
    static view get_view(int fraction);
    static void set_view(int x, int y);
    static void move_view(int dx, int dy);
    static int get_frame();

    // Keeps both lists sorted by z; an object goes after every object of equal z.
    static void add_object(ptr<entity> object);
    static void clear_objects();
    // The object lists were replaced whole (a loaded game), perhaps not in z order.
    static void objects_replaced();
    static std::vector<ptr<entity>> get_objects();
    static ptr<entity> get_player();
    // The question that decides which objects a query keeps; a null filter keeps all.
    using object_filter = bool (entity::*)() const;
    // Alive collidable objects whose box overlaps the rectangle (1/8 pixel) with positive
    // area, in list order; touching an edge is not overlapping. The filter is asked before
    // the box is measured, so a cheap test spares the size getters of the objects it drops.
    static std::vector<ptr<entity>> get_subpixel_collidable_objects_in(int x0, int y0, int x1, int y1,
                                                                       object_filter keep = nullptr);
    // The same with the rectangle in pixels.
    static std::vector<ptr<entity>> get_collidable_objects_in(int x0, int y0, int x1, int y1);

    static int& var(const std::string& name);
    // The game variable's value, 0 when missing; unlike var, it creates none.
    static int var_value(const std::string& name);
    static bool get_level_flag(int i);
    static void set_level_flag(int i, bool on);
    // An empty name means the current room.
    static void clear_level_flags(const std::string& room);
    // Doors are slots 0 to 15; another number is logged and changes nothing.
    static void open_door(int i);
    static void close_door(int i);
    static bool is_door_open(int i);
    static void close_all_doors();
    // The generator's next 32-bit output; modulo n (both unsigned) when n is not 0.
    static int rand(int n);
    static Inventory& get_inventory();
    static std::shared_ptr<Level> get_level();
    // Makes a room current without entering it; its map becomes level_map.
    static void set_level(std::shared_ptr<Level> room);
    static void queue_level(const std::string& name, int entry);
    static void set_overlay_text(const std::string& text, int steps);
    static void disable_auto_save();
    static void enable_auto_save();

    // Asks the next update step to take a state snapshot.
    static void save_state_snapshot();
    // Every alive object, then every speech bubble, in list order.
    static void draw_objects(const view& v);

    // Leaves the current room and enters room "<area>/<room>" by an entry (0 to 15): the
    // player is placed there and the view follows. A room that cannot be entered, or one
    // that places no player, is logged and ends the game.
    static void enter_level(const std::string& name, int entry);
    // Moves the view after the player and activates the map cells it newly covers.
    static void fix_view();
    static void add_player(int x, int y, int dir);
    static void add_overland_player(int x, int y, int dir, bool);
    // A new, non-empty area name is shown as the overlay text.
    static void set_area_name(const std::string& name);

    // Room positions below are in 1/256 pixel. Where water begins in the column of x
    // between y0 and y1; y1 when it does not.
    static int get_subpixel_water_level(int x, int y0, int y1);
    // Draws the tile at room position (x, y), its part under water tinted.
    static void draw_subpixel_bitmap(const view& v, const TileSequenceId& id, int x, int y, int frame, int flags,
                                     unsigned char alpha);
    static void draw_subpixel_bitmap_section(const view& v, const TileSequenceId& id, int x, int y, int frame,
                                             int flags, int sx, int sy, int sw, int sh, unsigned char alpha);
    static void draw_subpixel_bar(const view& v, int x, int y, int w, int h, unsigned int colour);
    // Draw at screen position (x, y), again across the seams of a wrapping room.
    static void do_draw_subpixel_bitmap_section(const TileSequenceId& id, int x, int y, int frame, int flags,
                                                int sx, int sy, int sw, int sh, unsigned char alpha);
    static void do_draw_subpixel_bar(int x, int y, int w, int h, unsigned int colour);

    // Stereo volumes follow the distance from the screen's left and right edges; x and y
    // are pixels of the room.
    static void play_sound_at(const boost::shared_ptr<Sound>& sound, int x, int y, int volume);
    // Where positional sounds go; tests record the volumes here.
    using sound_output = void (*)(const Sound& sound, int left, int right);
    static sound_output sound_out;
    // Where room drawing goes; empty draws, tests record the calls here.
    using bitmap_output = void (*)(const view& v, const TileSequenceId& id, int x, int y, int frame, int flags,
                                   unsigned char alpha);
    using section_output = void (*)(const view& v, const TileSequenceId& id, int x, int y, int frame, int flags,
                                    int sx, int sy, int sw, int sh, unsigned char alpha);
    using bar_output = void (*)(const view& v, int x, int y, int w, int h, unsigned int colour);
    static bitmap_output bitmap_out;
    static section_output section_out;
    static bar_output bar_out;

    // A rectangle of map cells, x1 and y1 exclusive.
    struct cell_area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
        bool operator==(const cell_area&) const = default;
    };

private:
    friend struct game_access;
    friend struct game_session;
    friend struct game_step;
    friend class game_state_record;
    friend void write_game_state(serializer& s);
    friend class collision_index;

    static constexpr int door_count = 16;
    static constexpr int door_open_steps = 32;

    static bool valid_door(int i);
    static void leave_level();
    static bool place_in_level(const std::string& name, int entry);
    static cell_area cells_around_view(int margin_x, int margin_y);
    static cell_area active_cells();
    // The covered and active areas of the current view, without activating any cell.
    static void set_areas_from_view();

    static int last_view_x, last_view_y;
    static std::list<ptr<entity>> objects;
    static std::list<ptr<entity>> collidable_objects;
    static std::shared_ptr<Level> level;
    static ptr<entity> player;
    static std::string level_name;
    static std::map<std::string, std::set<int>> level_flags;
    static std::map<std::string, int> variables;
    static std::set<std::pair<int, int>> activated_cells;
    static std::string queued_level;
    static int queued_entry;
    static std::string state_snapshot;
    static std::string save_name;
    static std::string overlay_text;
    static int overlay_timer;
    static std::unique_ptr<formatted_text> overlay_layout;
    static int help_hint_timer;
    static std::string area_name;
    static bool auto_save_disabled;
    static int door_counters[door_count];
    static bool game_over;
    static int frame;
    static bool snapshot_requested;
    static cell_area active_area;
    static cell_area covered_area;
    // Bumped whenever the object lists are cleared, so a walk over them can tell.
    static unsigned clear_count;
};

} // namespace corvane::tessera
