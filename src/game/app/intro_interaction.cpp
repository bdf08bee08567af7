/*
 * Drives the title screen and the chapter viewer. run_intro and skip_intro lead into
 * run_title_screen, which runs IntroInteraction until its menu returns quit. Each menu choice acts
 * at once, and a game the menu starts is run and ended before the title screen resumes. The
 * chapter table feeds both the "View" menu and the cutscenes each entry plays.
 */
#include "game/app/intro_interaction.h"

#include "game/shell/config_menu.h"
#include "game/shell/data_files.h"
#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/help_interaction.h"
#include "game/shell/input.h"
#include "game/shell/menu.h"
#include "game/shell/settings_file.h"
#include "game/shell/window_interaction.h"
#include "game/sound/music.h"
#include "game/world/game.h"
#include "game/world/cutscene.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_map.h"
#include "game/world/tile_sequence_id.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace corvane::tessera {
namespace {

constexpr unsigned int version_colour = 0x808080ff;
constexpr int help_key = SDLK_F1;
// How long the program rests after the title screen, before it shuts down.
constexpr Uint32 closing_pause_ms = 100;

// Must follow the order of the items given to pulldown_menu in update, since the switch compares
// the chosen index against these values.
enum main_menu_entry { play_game, delete_saved_game, settings, instructions, view, quit_game };

const TileSequenceId& title_picture() {
    static const TileSequenceId picture("title", 0, 0);
    return picture;
}

void play_main_song() { music::play(music::get("main")); }

struct chapter_entry {
    const char* text;
    std::vector<const char*> cutscenes;
};

// The index is the chapter number compared with get_max_chapter; "Chapter I" plays two cutscenes
// in order.
const std::array<chapter_entry, 9>& chapters() {
    static const std::array<chapter_entry, 9> entries = {{
        {"Intro", {"intro"}},
        {"Chapter I", {"chapter1a", "chapter1b"}},
        {"Chapter II", {"chapter2"}},
        {"Chapter III", {"chapter3"}},
        {"Chapter IV", {"chapter4"}},
        {"Chapter V", {"chapter5"}},
        {"Chapter VI", {"chapter6"}},
        {"Chapter VII", {"chapter7"}},
        {"Conclusion", {"conclusion"}},
    }};
    return entries;
}

void run_session_if_started() {
    // Runs only if a menu action started a session.
    if (!game::is_running())
        return;
    game::run();
    game::end();
}

void run_title_screen() {
    IntroInteraction title;
    title();
    music::stop();
    // Called only after the interaction returns its quit result.
    SDL_Delay(closing_pause_ms);
}

} // namespace

void IntroInteraction::draw() const {
    // Four times the clock leaves the int range after six days: the product wraps unsigned.
    const std::uint32_t t = game_clock::ticks();
    // The cave scrolls by four times the clock ticks.
    get_tile_map("drow_cavern1")->draw_subpixel(int(t * 4u), 0, 0, 0);
    title_picture().draw(0, 0, 0, 0, 255);
    get_font("VeraSeBd.ttf", 10)->draw_string(8, 440, "Version " + get_version_string(), version_colour);
}

int IntroInteraction::update() {
    play_main_song();
    // The queue is taken whole first: the help's own input steps would empty it.
    int helps = 0;
    for (int key = Input::read_key(); key != -1; key = Input::read_key())
        helps += key == help_key;
    for (; helps > 0; --helps)
        show_help(0);
    // The menu opens only while some input is held.
    if (!Input::get(Input::any))
        return 0;
    switch (pulldown_menu({"Play game", "Delete saved game", "Settings", "Instructions", "View", "Quit"}, 0)) {
    case play_game:
        game::start();
        break;
    case delete_saved_game:
        game::erase_saved_games();
        break;
    case settings:
        config_menu();
        break;
    case instructions:
        show_help(0);
        break;
    case view:
        view_chapters();
        break;
    case quit_game:
        return quit;
    // Any other menu result does nothing.
    default:
        break;
    }
    run_session_if_started();
    return 0;
}

void view_chapters() {
    const int choice = pulldown_menu(chapter_menu());
    // A result outside the table plays nothing; the main song resumes either way.
    if (choice >= 0 && choice < int(chapters().size()))
        for (const char* const name : chapter_cutscenes(choice))
            play_cutscene(name, false);
    play_main_song();
}

menu chapter_menu() {
    const int reached = get_max_chapter();
    menu entries;
    for (int k = 0; k < int(chapters().size()); ++k)
        entries.add_item(chapters()[std::size_t(k)].text, k == 0 || reached >= k);
    return entries;
}

const std::vector<const char*>& chapter_cutscenes(int entry) {
    // at throws std::out_of_range for an index outside the nine entries.
    return chapters().at(std::size_t(entry)).cutscenes;
}

void run_intro() {
    play_cutscene("intro", false);
    run_title_screen();
}

void skip_intro(const std::string& file_name) {
    game::start(file_name);
    // If the save did not start a session, the normal intro runs instead.
    if (!game::is_running()) {
        run_intro();
        return;
    }
    game::run();
    game::end();
    run_title_screen();
}

} // namespace corvane::tessera
