#pragma once

#include "util/fs/synced_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::tessera {

// Save games are files in the game's user folder named after the save name, written so
// that a crash, a failure or another game saving at the same moment leaves a whole save
// and a whole backup: the new stream goes to a fresh file of the writer's own first, a copy
// of the old save (when it is whole) replaces "<file>.bak" through a fresh file of its own,
// and one rename puts the new save in place. A save that is a symbolic link is written
// beside the link's target, so the target receives it.

// A save game as the menus list it: its name, and the file name in the game's user folder
// that it was found under (the save's, also when only its backup is left).
struct listed_save {
    std::string name;
    std::string file_name;
};

inline constexpr std::size_t max_save_name_length = 32;

// 1 to 32 bytes; a letter or digit first, then letters, digits, spaces, apostrophes,
// hyphens and full stops.
bool is_valid_save_name(const std::string& name);
// What the name entry lets through; the whole name must still be valid.
bool is_save_name_char(char c);

// The file name of a save name: space as "_", apostrophe as "-0", hyphen as "--" and
// slash as "-1", then the savegame suffix.
std::string encode_save_name(const std::string& name);
// The save name of a file name; anything that is not the code of a valid name raises
// std::runtime_error "Illegal savegame file name".
std::string decode_save_name(const std::string& file_name);

// A save under the file its name codes to, as a new game names it.
listed_save save_named(const std::string& name);
// The file of a save name in the game's user folder, as a new game names it; the file of
// a listed save; and a save file's backup.
std::string save_file_path(const std::string& name);
std::string save_file_path(const listed_save& save);
std::string backup_path(const std::string& file);
// Where a save file really lies: the target of a symbolic link at its name (followed to the
// end of a chain of links), else the file itself.
std::string real_save_path(const std::string& file);

// Where a save that could not be loaded is kept when a new save replaces it: beside it,
// under a name the lists of saves pass over. Its bytes may still be of use (a read error
// that passed, a save of another build of the game).
std::string unloadable_path(const std::string& file);

// What becomes of the save a new one replaces: it becomes the backup when it is whole, or
// (a save that failed to load, whose backup the game was loaded from) it is kept at its
// unloadable path, replacing an older one there, and the backup stays as it is. Keeping
// it is logged; when it cannot be kept, the save fails.
enum class old_save { becomes_backup, kept_unloadable };

// Writes the stream, framed by its 32-bit little-endian length, as the save's new
// content; false when it failed. Never raises: a failure, a failed allocation too, is logged
// and the previous save stays in place. A name taken by anything but a regular file (a pipe,
// a device, a folder) is no save and is not replaced. After a save, the fresh files that killed
// writers left beside it are removed.
bool write_save_file(const std::string& file, const std::string& stream, old_save old = old_save::becomes_backup);
// Called at each step of writing a save file (none by default); false fails the step
// there. For tests that stop or fail a save part-way.
void set_save_file_hook(fs::file_step_hook hook);
// The stream held by a save file. Raises std::runtime_error "Unable to open savegame file
// for reading" (also for a name that is no regular file, which is read without waiting)
// or "Error reading savegame file" (also when the length does not match the file's size,
// which is found before the stream is read).
std::string read_save_file(const std::string& file);

// The save games in the game's user folder, in the order the folder lists them; a game
// whose backup alone is left counts too.
std::vector<listed_save> list_saved_games();
// Deletes the save, its backup, the kept save that could not be loaded and the fresh
// files of its saves left unfinished; the files of other saves stay, whatever their names
// begin with.
void erase_save_files(const listed_save& save);

} // namespace corvane::tessera
