// Save games on disk and state snapshots in memory.
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/shell/quit_exception.h"
#include "game/shell/window_interaction.h"
#include "game/world/game.h"
#include "game/world/game_session.h"
#include "game/world/game_state.h"
#include "game/world/save_game_file.h"
#include "game/world/speech_bubble.h"
#include "util/exception.h"
#include "util/log.h"

#include <boost/filesystem/path.hpp>

#include <exception>
#include <string>

namespace corvane::tessera {

namespace {

const std::string savegame_id = "savegame";
const std::string snapshot_id = "state_snapshot";

// The save stream of the running game: the record, then the last snapshot.
std::string savegame_stream() {
    std::string stream;
    serializer s(stream, savegame_id);
    write_game_state(s);
    s << game_session::state_snapshot();
    return stream;
}

// Reads one save file into the play state. What the stream loaded is dropped again before
// its deserializer goes, whatever fails.
void load_game_file(const std::string& file) {
    const std::string stream = read_save_file(file);
    deserializer d(stream, savegame_id);
    try {
        read_game_state(d);
        game_session::state_snapshot() = d.read_string();
    } catch (...) {
        game_session::abandon();
        throw;
    }
}

// False, with the game ended and the failure logged, when the file does not load.
bool loads(const std::string& file) {
    try {
        load_game_file(file);
        return true;
    } catch (const quit_exception&) {
        throw;
    } catch (const std::exception& e) {
        log_error("Error loading savegame file '%s': %s", file, exception_text(e));
    } catch (...) {
        log_error("Error loading savegame file '%s': %s", file, "<Unknown exception>");
    }
    game_session::abandon();
    return false;
}

// The save the running game was loaded from: while the game keeps that name it goes on
// saving to that file, whatever file its name codes to.
listed_save& loaded_save() {
    static listed_save save;
    return save;
}

// A save file this run could not load, whose backup it loaded instead: the game's next save
// keeps it aside and never makes it the backup it was loaded from. Empty when there is none.
std::string& unloadable_save() {
    static std::string file;
    return file;
}

bool write_game_save(const std::string& file, const std::string& stream) {
    const std::string real = real_save_path(file);
    const bool unloadable = real == unloadable_save();
    if (!write_save_file(file, stream, unloadable ? old_save::kept_unloadable : old_save::becomes_backup))
        return false;
    if (unloadable)
        unloadable_save().clear();
    return true;
}

} // namespace

std::string game_session::save_file() {
    const listed_save& loaded = loaded_save();
    if (!loaded.file_name.empty() && loaded.name == save_name())
        return save_file_path(loaded);
    return save_file_path(save_name());
}

void game_session::forget_loaded_save() {
    loaded_save() = listed_save();
}

void game_session::abandon() {
    game::end();
    game::speech_bubbles.clear();
}

bool game::auto_save() {
    if (game_over || auto_save_disabled || !player) {
        log_error("Attempt to auto-save game in illegal game state");
        return false;
    }
    if (hp == 0) {
        try {
            load_state_snapshot();
        } catch (const std::exception& e) {
            log_error("Error restoring game snapshot for saving: %s", exception_text(e));
            game_session::abandon();
            return false;
        }
    }
    // The stream is built whole before the file is touched; a failure there, or a failed
    // allocation on the way to the file, leaves the old save.
    try {
        return write_game_save(game_session::save_file(), savegame_stream());
    } catch (const std::exception& e) {
        log_error("Error writing savegame file: %s", exception_text(e));
        return false;
    }
}

void game::load_state_snapshot() {
    const std::string snapshot = state_snapshot;
    deserializer d(snapshot, snapshot_id);
    try {
        read_game_state(d);
    } catch (...) {
        game_session::abandon();
        throw;
    }
}

void take_state_snapshot() {
    std::string snapshot;
    {
        serializer s(snapshot, snapshot_id);
        write_game_state(s);
    }
    game_session::state_snapshot() = std::move(snapshot);
    game::auto_save();
}

bool try_load_saved_game(const listed_save& save) {
    game_session::save_name() = save.name;
    loaded_save() = save;
    const std::string file = save_file_path(save);
    if (loads(file))
        return true;
    const std::string real = real_save_path(file);
    const std::string backup = backup_path(real);
    log_error("Trying the backup of the savegame file: '%s'", backup);
    if (!loads(backup))
        return false;
    unloadable_save() = real;
    return true;
}

bool try_load_saved_game(const std::string& name) {
    return try_load_saved_game(save_named(name));
}

void load_saved_game(const listed_save& save) {
    if (!try_load_saved_game(save))
        text_box("Unable to load the saved game.");
}

void load_saved_game(const std::string& name) {
    load_saved_game(save_named(name));
}

void game::start(const std::string& file_name) {
    listed_save save;
    try {
        save.file_name = boost::filesystem::path(file_name).filename().string();
        save.name = decode_save_name(save.file_name);
    } catch (const std::runtime_error& e) {
        log_error("%s: '%s'", e.what(), file_name);
        text_box("Unable to load the saved game.");
        return;
    }
    load_saved_game(save);
}

bool game::has_saved_games() {
    return !list_saved_games().empty();
}

void game::erase_saved_game(const std::string& name) {
    erase_save_files(save_named(name));
}

void game::erase_saved_games() {
    const std::vector<listed_save> saves = list_saved_games();
    if (saves.empty())
        return;
    boost::container::vector<std::string> names;
    for (const listed_save& save : saves)
        names.push_back(save.name);
    const int chosen = pulldown_menu(names, 0);
    if (chosen < 0 || std::size_t(chosen) >= saves.size())
        return;
    const listed_save& save = saves[std::size_t(chosen)];
    if (pulldown_menu({"Delete '" + save.name + "'", "Cancel"}, 0) == 0)
        erase_save_files(save);
}

} // namespace corvane::tessera
