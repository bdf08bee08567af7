// One update step of the running game: timers, doors, objects, speech bubbles, room
// changes, the view, music, snapshots and the keys of the game.
#include "game/shell/config_menu.h"
#include "game/shell/help_interaction.h"
#include "game/shell/input.h"
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"
#include "game/shell/quit_exception.h"
#include "game/shell/story_box.h"
#include "game/shell/window_interaction.h"
#include "game/sound/music.h"
#include "game/world/collision_index.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_session.h"
#include "game/world/game_state.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/shop_menus.h"
#include "game/world/speech_bubble.h"
#include "util/exception.h"
#include "util/log.h"

#include <SDL_keycode.h>

#include <boost/bind/bind.hpp>
#include <boost/format.hpp>

#include <array>
#include <typeinfo>

namespace corvane::tessera {

namespace {

// help_hint_timer is set to this on any key without another use, then counted down one per step.
constexpr int hint_steps = 128;
// Room entries one step may make; a room that keeps queuing itself ends the game.
constexpr int max_room_entries = 16;
// Width handed to each variable line of the F11 menu.
constexpr int variable_menu_width = 32;
const char* const unsaved_text = "Unable to save the game.";
constexpr int white = 0xFFFFFF;

// A number key with the item name that item_name_to_num turns into an inventory entry.
struct hot_key {
    SDL_Keycode key;
    const char* item;
};

constexpr std::array<hot_key, 6> hot_keys = {{
    {SDLK_0, "HEALING_POTION"},
    {SDLK_1, "ICE_MAGIC"},
    {SDLK_2, "ELECTRICAL_MAGIC"},
    {SDLK_3, "FIRE_MAGIC"},
    {SDLK_4, "SHADOW_MAGIC"},
    {SDLK_9, "MANA_POTION"},
}};

// Chapters outside 1 to 7 show "?".
const char* roman_chapter(int chapter) {
    static const char* const numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    return chapter >= 1 && chapter <= 7 ? numerals[chapter - 1] : "?";
}

// Difficulties outside 0 to 2 show "?".
const char* difficulty_name(int difficulty) {
    static const char* const names[] = {"Easy", "Normal", "Hard"};
    return difficulty >= 0 && difficulty <= 2 ? names[difficulty] : "?";
}

// Runs a stage of the step; a failure is logged with the stage's text and passed on.
template <typename Stage> void stage(const char* failure, Stage run) {
    reporting_failures(run, [failure] { log_error(failure); });
}

std::string variable_line(const std::string& name) {
    // Reads game::var each time the line is built, so the bound menu line shows the current value.
    return (boost::format("%s = %d") % name % game::var(name)).str();
}

// Action of the variable lines, which only display.
void do_nothing() {}

} // namespace

struct game_step {
    static void count_down_timers() {
        // Only a nonzero timer counts; the step it reaches zero clears the text and the layout,
        // and a zero timer stays zero.
        if (game::overlay_timer != 0 && --game::overlay_timer == 0) {
            game::overlay_text.clear();
            game::overlay_layout.reset();
        }
        if (game::help_hint_timer != 0)
            --game::help_hint_timer;
    }

    static void update_doors() {
        try {
            // Only counters above zero count down; the close sound plays on the step a counter
            // reaches zero, when a level exists. Failures are logged and not passed on, so the
            // step goes on.
            for (int i = 0; i < game::door_count; ++i)
                if (game::door_counters[i] > 0 && --game::door_counters[i] == 0 && game::level)
                    game::level->play_door_sound(i, Level::door_close);
        } catch (...) {
            log_error("Exception while updating door states...");
        }
    }

    static void preupdate() {
        stage("Exception in preupdate...", [] {
            // Dead objects are skipped.
            for (const ptr<entity>& object : game::objects)
                if (object->alive)
                    object->preupdate();
        });
    }

    // The box in 1/256 pixel against the active cells scaled to the same unit.
    static bool is_active(const entity& e) {
        // Always-active entities skip the box test. Otherwise, with x = 800 and x offset 4, left
        // is (800 - 32) * 32 = 24576, exactly three cells; comparisons are strict, so a box that
        // only touches the area's edge is not active.
        if (e.is_always_active())
            return true;
        constexpr std::int64_t cell = 8192;
        const std::int64_t left = (std::int64_t(e.x) - std::int64_t(e.get_x_offset()) * 8) * 32;
        const std::int64_t top = (std::int64_t(e.y) - std::int64_t(e.get_y_offset()) * 8) * 32;
        const std::int64_t right = left + std::int64_t(e.get_width()) * 8 * 32;
        const std::int64_t bottom = top + std::int64_t(e.get_height()) * 8 * 32;
        const game::cell_area& a = game::active_area;
        return right > a.x0 * cell && a.x1 * cell > left && bottom > a.y0 * cell && a.y1 * cell > top;
    }

    static void update_entity(entity& e) {
        // Tested before and after the update, so an entity that leaves the area during its own
        // update is deactivated in the same step.
        if (!is_active(e)) {
            e.deactivate();
            return;
        }
        e.update();
        if (!is_active(e))
            e.deactivate();
    }

    // Walks the list itself, so an object added behind the current one is updated in this
    // step too; when the lists are cleared meanwhile, the walk ends. The objects' collision
    // queries come from the index while the walk runs.
    static void update_entities() {
        // indexed lives until the function returns, covering the whole walk.
        const collision_index::step indexed;
        // While player_phase is nonzero only the player updates, with no activity test.
        if (game::var_value("player_phase") != 0) {
            if (game::player)
                game::player->update();
            return;
        }
        // A change in clear_count after an update means the lists were cleared and the iterator
        // may be invalid.
        const unsigned clears = game::clear_count;
        for (auto i = game::objects.begin(); i != game::objects.end(); ++i) {
            const ptr<entity> object = *i;
            entity& updated = *object;
            // A failing object is logged with its address and dynamic type, and the walk moves on
            // to the next.
            reporting_failures([&updated] { update_entity(updated); },
                               [&updated] {
                                   log_error("Exception while updating entity %s of type %s...",
                                             static_cast<const void*>(&updated), typeid(updated).name());
                                   log_error("Exception while updating entities...");
                               });
            if (game::clear_count != clears)
                return;
        }
    }

    // A quit while the room is entered (its scene included) finds the play state half in
    // the room: that is no game to save. The save made just before the change stays the
    // game's, so loading it enters the room again; when that save failed, the quit says so.
    static void enter_queued_level(bool saved) {
        try {
            game_session::enter_queued_level();
        } catch (quit_exception& quit) {
            // The unsaved flag is only added, never cleared, and the quit is rethrown after the
            // session is abandoned.
            quit.game_unsaved = quit.game_unsaved || !saved;
            game_session::abandon();
            throw;
        }
    }

    static void change_rooms() {
        // Each entry may queue another room, so the loop runs until the queue is empty or the game
        // is over.
        for (int entries = 0; !game::queued_level.empty() && !game::game_over; ++entries) {
            // Sixteen entries run; reaching the seventeenth drops the queue and ends the game.
            if (entries == max_room_entries) {
                log_error("Too many room changes in one step: '%s'", game::queued_level);
                game::queued_level.clear();
                game::end();
                return;
            }
            bool saved = false;
            // Saved before every entry; when the save fails, saved stays false and reaches the
            // quit handling.
            stage("Exception while auto-saving...", [&saved] { saved = game::auto_save(); });
            stage("Exception while entering level...", [saved] { enter_queued_level(saved); });
        }
    }

    static void remove_dead_objects() {
        stage("Exception while erasing dead objects...", [] {
            const auto dead = [](const ptr<entity>& o) { return !o->alive; };
            // Dead objects leave both lists, so neither keeps one the other has dropped.
            game::objects.remove_if(dead);
            game::collidable_objects.remove_if(dead);
        });
    }

    static void fix_music() {
        // The first alive object with music wins in list order; otherwise the room's music plays,
        // or music stops.
        for (const ptr<entity>& object : game::objects) {
            if (!object->alive)
                continue;
            if (boost::shared_ptr<Sound> song = object->get_music()) {
                music::play(song);
                return;
            }
        }
        if (game::level && !game::level->music.empty())
            music::play(music::get(game::level->music));
        else
            music::stop();
    }

    static void take_requested_snapshot() {
        // While hp is zero the request stays pending, so the snapshot is taken at the first step
        // after.
        if (!game::snapshot_requested || game::hp == 0)
            return;
        stage("Exception saving game snapshot...", [] { take_state_snapshot(); });
        game::snapshot_requested = false;
    }

    // Leaving keeps the game only once it is saved: when the save made as the menu opened
    // failed and fails again, the player is told so and stays in the game.
    static void save_and_quit(bool saved) {
        // auto_save is retried only when the save made as the menu opened failed.
        if (saved || game::auto_save())
            game::end();
        else
            story_box(unsaved_text, white, false, nullptr);
    }

    static void in_game_menu() {
        // Saved before the menu opens; a result other than 0, 1 or 2 does nothing.
        const bool saved = game::auto_save();
        switch (run_extended_menu(game_session::in_game_menu_title(), {"Save and quit", "Settings", "Instructions"}, 0)) {
        case 0: save_and_quit(saved); break;
        case 1: config_menu(); break;
        case 2: show_help(0); break;
        default: break;
        }
    }

    static void handle_menus() {
        // No menus while dead or while any speech bubble shows.
        if (game::hp == 0 || !game::speech_bubbles.empty())
            return;
        if (Input::get_strike(Input::inventory))
            game::get_inventory().menu();
        if (Input::get_strike(Input::menu) && game::is_running())
            in_game_menu();
    }

    static void use_hot_key(const char* item) {
        if (game::hp == 0)
            return;
        Inventory& inventory = game::get_inventory();
        const int n = item_name_to_num(item);
        // The item is used only when at least one is held; at() throws for a number outside the
        // entries.
        if (inventory.entries.at(std::size_t(n)).count > 0)
            inventory.use(n);
    }

    static void variables_menu() {
        menu items;
        for (const auto& entry : game::variables)
            items.add_item(new dynamic_text_menu_item(boost::bind(variable_line, entry.first), do_nothing,
                                                      variable_menu_width, dynamic_text_menu_item::true_function));
        pulldown_menu(items);
    }

    static void handle_key(int key) {
        // F1 help works even while speech bubbles show.
        if (key == SDLK_F1) {
            show_help(0);
            return;
        }
        if (!game::speech_bubbles.empty())
            return;
        for (const hot_key& h : hot_keys) {
            if (key == h.key) {
                use_hot_key(h.item);
                return;
            }
        }
        if (key == SDLK_F11 || key == SDLK_F12) {
            // F11 and F12 open their menus only while up is held.
            if (!Input::get(Input::up))
                return;
            if (key == SDLK_F11)
                variables_menu();
            else
                free_item_cheat_menu(game::get_inventory());
            return;
        }
        // Reached only by keys that no branch above used.
        game::help_hint_timer = hint_steps;
    }

    static void handle_keys() {
        // read_key gives -1 when empty, so every queued key is handled in this step.
        for (int key = Input::read_key(); key != -1; key = Input::read_key())
            handle_key(key);
    }

    // A bad snapshot ends the game instead of the program.
    static void try_again() {
        try {
            game::load_state_snapshot();
        } catch (const std::exception& e) {
            log_error("Error loading game snapshot: %s", exception_text(e));
            game_session::abandon();
        }
    }

    static void handle_death() {
        // The death menu opens only on a strike while hp is zero and the game runs.
        if (game::hp != 0 || !game::is_running() || !Input::get_strike(Input::any))
            return;
        // Choice 0 retries; any other result saves and ends the game.
        if (pulldown_menu({"Try again", "Quit"}, 0) == 0) {
            try_again();
            return;
        }
        game::auto_save();
        game::end();
    }
};

std::string game_session::in_game_menu_title() {
    // Chapter 3 at difficulty 1 gives "Chapter III - Normal".
    return (boost::format("Chapter %s - %s") % roman_chapter(game::var_value("chapter")) %
            difficulty_name(game::var_value("difficulty")))
        .str();
}

void game::update() {
    game_step::count_down_timers();
    // Stored before anything moves the view, so last_view holds the previous step's view.
    last_view_x = view_x;
    last_view_y = view_y;
    game_step::update_doors();
    game_step::preupdate();
    game_step::update_entities();
    update_speech_bubbles();
    game_step::change_rooms();
    // A game ended by a room change skips the rest, the frame count included.
    if (game_over)
        return;
    game_step::remove_dead_objects();
    ++frame;
    stage("Exception in fix_view...", [] { fix_view(); });
    stage("Exception in fix_music...", [] { game_step::fix_music(); });
    game_step::take_requested_snapshot();
    game_step::handle_menus();
    game_step::handle_keys();
    game_step::handle_death();
}

} // namespace corvane::tessera
