// Starting a game from the title menu: a saved game, or a new one from game.txt's script.
#include "game/script/lexer.h"
#include "game/script/script.h"
#include "game/script/token_scanner.h"
#include "game/shell/data_files.h"
#include "game/shell/menu.h"
#include "game/shell/settings_file.h"
#include "game/shell/singleton_helper.h"
#include "game/shell/window_interaction.h"
#include "game/world/game.h"
#include "game/world/entry_reader.h"
#include "game/world/game_area.h"
#include "game/world/game_script.h"
#include "game/world/game_session.h"
#include "game/world/game_state.h"
#include "game/world/generic_compiler.h"
#include "game/world/generic_execution_context.h"
#include "game/world/get_save_name_interaction.h"
#include "game/world/inventory.h"
#include "game/world/mini_map_data.h"
#include "game/world/save_game_file.h"

#include <optional>

namespace corvane::tessera {

namespace {

constexpr int name_window_width = 528;
constexpr int name_window_height = 36;
constexpr int hint_steps = 128;
constexpr int normal_difficulty = 1;

const boost::container::vector<std::string>& chapter_names() {
    static const boost::container::vector<std::string> names = {
        "Chapter I", "Chapter II", "Chapter III", "Chapter IV", "Chapter V", "Chapter VI", "Chapter VII"};
    return names;
}

// The questions of a new game; false when one of them was cancelled.
bool ask_new_game(int& difficulty, int& chapter) {
    GetSaveNameInteraction entry(&game_session::save_name());
    // A negative result means the name entry was cancelled; the interaction writes the name
    // straight into save_name.
    if (entry.run(name_window_width, name_window_height) < 0)
        return false;
    // The menu opens on Normal.
    difficulty = pulldown_menu({"Easy", "Normal", "Hard"}, normal_difficulty);
    if (difficulty < 0)
        return false;
    const int reached = get_max_chapter();
    menu chapters;
    for (int k = 0; k < int(chapter_names().size()); ++k)
        chapters.add_item(chapter_names()[std::size_t(k)], k == 0 || reached > k);
    chapter = pulldown_menu(chapters);
    return chapter >= 0;
}

void start_new_game() {
    // Reset before the questions, so a cancelled new game still leaves the mini-maps and save name
    // empty.
    game::mini_maps = mini_map_data();
    game_session::save_name().clear();
    int difficulty = 0;
    int chapter = 0;
    if (!ask_new_game(difficulty, chapter))
        return;
    // game.txt is read and compiled on the first new game, then reused.
    game_session::begin_new_game(difficulty, chapter, singleton_helper<game_script>::get()->script());
}

} // namespace

game_script::game_script() {
    const std::string file = "game.txt";
    std::string text;
    data_files.read_text(file, text);
    read(text, file);
}

game_script::game_script(const std::string& text, const std::string& file) {
    read(text, file);
}

void game_script::read(const std::string& text, const std::string& file) {
    lex(text, tokens_, file);
    token_scanner scanner(tokens_);
    read_entries(scanner, [this](token_scanner& entry) { event(entry); });
}

void game_script::event(token_scanner& scanner) {
    scanner.accept_keyword("on");
    const std::string name = scanner.accept_name();
    if (name != "new_game")
        scanner.raise("Illegal event name: '" + name + "'");
    scanner.accept_symbol(":");
    const token_range block = scanner.accept_block();
    // Each new_game block replaces the last, and it is compiled with no parameter names.
    script_ = level_compiler()(block.first, block.second, {});
}

void game_session::begin_new_game(int difficulty, int chapter, const std::optional<Script>& script) {
    reset_for_new_game();
    // Set before the script runs, so the script can read them.
    game::var("difficulty") = difficulty;
    game::var("chapter") = chapter;
    if (script) {
        GenericExecutionContext context(nullptr, value(0));
        (*script)(context, {});
    }
    // Filled after the script runs, so any maximums it sets are used.
    game::hp = game::mhp;
    game::mp = game::mmp;
    if (!enter_queued_level()) {
        game::game_over = true;
        return;
    }
    // Entering may have ended the game: then there is nothing to snapshot.
    if (!game::is_running())
        return;
    take_state_snapshot();
    // The snapshot was just taken, so a pending request would only repeat it.
    game::snapshot_requested = false;
    // Shows the help hint for 128 update steps.
    game::help_hint_timer = hint_steps;
}

void game_session::reset_for_new_game() {
    forget_loaded_save();
    game::queued_level.clear();
    game::variables.clear();
    game::level_flags.clear();
    game::get_inventory() = Inventory();
    game::game_over = false;
    game::frame = 0;
}

bool game_session::enter_queued_level() {
    if (game::queued_level.empty())
        return false;
    // The string is cleared after the move, since a moved-from string's contents are unspecified.
    // Clearing happens before entering, so the room can queue another.
    const std::string name = std::move(game::queued_level);
    game::queued_level.clear();
    game::enter_level(name, game::queued_entry);
    return true;
}

void game::start() {
    // Auto-saving is enabled again each time the title menu opens.
    auto_save_disabled = false;
    const std::vector<listed_save> saves = list_saved_games();
    boost::container::vector<std::string> items = {"New Game"};
    for (const listed_save& save : saves)
        items.push_back(save.name);
    const int chosen = pulldown_menu(items, 0);
    if (chosen < 0)
        return;
    if (chosen > 0) {
        // Item 0 is "New Game", so save k sits at menu item k + 1.
        load_saved_game(saves[std::size_t(chosen - 1)]);
        return;
    }
    start_new_game();
}

} // namespace corvane::tessera
